// PNG and JPEG decoding on libpng and libjpeg-turbo, with the limits and error handling that
// hostile input needs.
//
// Both libraries report fatal errors by calling back into us; we leave them with longjmp to a
// setjmp in a small function that owns no C++ objects (readPng, readJpeg), so no destructor is
// ever skipped. The objects those functions fill belong to their callers, which free the
// library state on every path.
#include "platform/picture/Picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace horde {

// Makes pictures from one colour or a deferred paint function, and decodes PNG or JPEG bytes into
// RGBA. decodePicture checks the byte count, picks the decoder by signature and turns a failed
// allocation into an error. decodePng and decodeJpeg set up the library state, run readPng or
// readJpeg and translate the outcome into a DecodedPicture. The callbacks share a context struct
// with them (PngContext, JpegError), where the reason for a failure is left before the jump.
const std::vector<uint8_t>& DeferredPixels::get() const {
    // If paint_ throws, the flag stays unset, the exception reaches the caller and the next call
    // paints again. paint_ must not call get() on the same object, since call_once would then wait
    // on itself.
    std::call_once(once_, [this] {
        rgba_ = paint_();
        // Stored after rgba_ is filled: the release pairs with the acquire in painted(), so a
        // thread that sees true also sees the finished pixels.
        painted_.store(true, std::memory_order_release);
    });
    return rgba_;
}

// Only stores `paint`, which must return width * height * 4 bytes because pixel() computes offsets
// from the size. Copies of the picture share one DeferredPixels, so they are painted once between
// them.
Picture Picture::deferredPaint(int width, int height, std::function<std::vector<uint8_t>()> paint) {
    Picture p;
    p.width = width > 0 ? width : 0;
    p.height = height > 0 ? height : 0;
    p.deferred = std::make_shared<const DeferredPixels>(std::move(paint));
    return p;
}

Picture Picture::solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Picture p;
    p.width = width > 0 ? width : 0;
    p.height = height > 0 ? height : 0;
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = a;
    }
    return p;
}

const char* pictureErrorName(PictureError e) {
    switch (e) {
        case PictureError::None:
            return "none";
        case PictureError::NotAPicture:
            return "not a picture";
        case PictureError::Truncated:
            return "truncated";
        case PictureError::Malformed:
            return "malformed";
        case PictureError::TooLarge:
            return "too large";
        case PictureError::Unsupported:
            return "unsupported";
    }
    return "unknown";
}

namespace {

DecodedPicture failure(PictureError e, const char* message) {
    DecodedPicture d;
    d.error = e;
    d.message = std::string(pictureErrorName(e)) + ": " + message;
    return d;
}

// Checked from the header, before any pixel memory is taken.
bool tooLarge(unsigned long w, unsigned long h, const PictureLimits& limits) {
    if (w > static_cast<unsigned long>(limits.maxWidth) ||
        h > static_cast<unsigned long>(limits.maxHeight))
        return true;
    // With the default limits 4096 x 1024 is exactly 4,194,304 pixels and passes, while 4096 x
    // 4096 passes both side checks and is refused here.
    return uint64_t(w) * uint64_t(h) > uint64_t(limits.maxPixels);  // sides of 32 bits each
}

// --- PNG -------------------------------------------------------------------------------------

struct PngContext {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool ranOut;
    bool tooLarge;
    char message[160];
};

void pngReadBytes(png_structp png, png_bytep out, size_t n) {
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    // pos never exceeds size, so the subtraction cannot wrap, whereas pos + n could. With size 100
    // and pos 90, a request for 20 bytes fails because 20 > 10.
    if (n > c->size - c->pos) {
        c->ranOut = true;
        png_error(png, "the data ends early");
    }
    std::memcpy(out, c->data + c->pos, n);
    c->pos += n;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp msg) {
    auto* c = static_cast<PngContext*>(png_get_error_ptr(png));
    // Copied before the jump, because libpng may have built msg on a stack frame that the jump
    // discards; longer text is cut to 159 characters.
    std::snprintf(c->message, sizeof c->message, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}  // ancillary damage: the picture still decodes

// Reads the header; on success `pixels` and `rows` are sized and the image read into them.
bool readPng(png_structp png, png_infop info, PngContext& c, const PictureLimits& limits,
             std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows, int& width, int& height) {
    // Armed before the first call that can fail. After a jump it returns at once and reads none of
    // the locals set since, whose values could be indeterminate.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &c, pngReadBytes);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (tooLarge(w, h, limits)) {
        c.tooLarge = true;
        std::snprintf(c.message, sizeof c.message, "%lu x %lu pixels is over the size limits",
                      static_cast<unsigned long>(w), static_cast<unsigned long>(h));
        return false;
    }
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // These conversions bring each colour type to 8-bit RGBA. A 1-bit grey image without tRNS, for
    // example, is expanded to 8 bits, spread to three channels and given alpha 255; a palette with
    // tRNS becomes RGB and takes its alpha from that chunk.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !trns) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Last guard before libpng writes through the row pointers: each row below has room for
    // exactly w * 4 bytes.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
    // A bad_alloc thrown here crosses no libpng frame: it unwinds through decodePng, whose guard
    // frees the library state, to the handler in decodePicture.
    pixels.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its last pixel row still counts as
    // truncated.
    png_read_end(png, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

DecodedPicture decodePng(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    PngContext c{bytes.data(), bytes.size(), 0, false, false, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, pngFail, pngWarn);
    if (!png) return failure(PictureError::Malformed, "libpng could not start");
    png_infop info = png_create_info_struct(png);
    struct Free {
        png_structp* png;
        png_infop* info;
        ~Free() { png_destroy_read_struct(png, info, nullptr); }
    } free{&png, &info};
    if (!info) return failure(PictureError::Malformed, "libpng could not start");

    auto picture = std::make_shared<Picture>();
    std::vector<png_bytep> rows;
    if (!readPng(png, info, c, limits, picture->rgba, rows, picture->width, picture->height)) {
        if (c.tooLarge) return failure(PictureError::TooLarge, c.message);
        return failure(c.ranOut ? PictureError::Truncated : PictureError::Malformed, c.message);
    }
    DecodedPicture d;
    d.picture = std::move(picture);
    return d;
}

// --- JPEG ------------------------------------------------------------------------------------

constexpr int kMaxJpegScans = 100;  // progressive files with endless scans cost endless time
constexpr long kMaxJpegWorkingMemory = 256L << 20;

struct JpegError {
    jpeg_error_mgr mgr;  // first: libjpeg hands us a pointer to it
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings are ignored (recoverable damage still decodes), except running out of data, which
// libjpeg would paper over with grey rows.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0 || cinfo->err->msg_code != JWRN_JPEG_EOF) return;
    reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
    jpegFail(cinfo);
}

void jpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // The 101st scan stops the decode. The jump is made here rather than through jpegFail, which
    // would overwrite this message with libjpeg's own text; `truncated` stays false, so the result
    // is Malformed.
    if (d->input_scan_number > kMaxJpegScans) {
        auto* e = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(e->jump, 1);
    }
}

enum class JpegStop { Done, Failed, TooLarge, Unsupported };

// Needs a setjmp of its own, since creation can already report an error. The jump target dies when
// this returns, so libjpeg calls that can fail have to wait until readJpeg arms it again.
bool createJpeg(jpeg_decompress_struct& cinfo, JpegError& err) {
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    return true;
}

JpegStop readJpeg(jpeg_decompress_struct& cinfo, JpegError& err, std::span<const uint8_t> bytes,
                  const PictureLimits& limits, Picture& out) {
    if (setjmp(err.jump)) return JpegStop::Failed;
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (tooLarge(cinfo.image_width, cinfo.image_height, limits)) {
        std::snprintf(err.message, sizeof err.message, "%lu x %lu pixels is over the size limits",
                      static_cast<unsigned long>(cinfo.image_width),
                      static_cast<unsigned long>(cinfo.image_height));
        return JpegStop::TooLarge;
    }
    // libjpeg has no conversion from these to RGB; caught here they give Unsupported, where
    // jpeg_start_decompress would fail and give Malformed.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return JpegStop::Unsupported;
    // Has to stand between jpeg_read_header, which picks a default output space, and
    // jpeg_start_decompress, which acts on it. This libjpeg-turbo space writes the fourth byte as
    // 255, so the picture is opaque.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height)
        return JpegStop::Unsupported;
    const size_t stride = size_t(cinfo.output_width) * 4;
    out.rgba.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return JpegStop::Failed;
    }
    // Reads up to the end marker; data that stops before it raises the end-of-data warning, which
    // jpegMessage turns into a failure.
    jpeg_finish_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    return JpegStop::Done;
}

DecodedPicture decodeJpeg(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    jpeg_decompress_struct cinfo;
    // Zeroed so that cinfo.mem is null if creation stops early; jpeg_destroy_decompress then finds
    // nothing to free.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = jpegProgress;
    bool created = createJpeg(cinfo, err);
    struct Free {
        jpeg_decompress_struct* c;
        ~Free() { jpeg_destroy_decompress(c); }  // safe after a failed create too
    } free{&cinfo};
    if (!created) return failure(PictureError::Malformed, err.message);
    // Set only now because jpeg_create_decompress clears the struct apart from err and
    // client_data, and because cinfo.mem exists only after it.
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = kMaxJpegWorkingMemory;

    auto picture = std::make_shared<Picture>();
    switch (readJpeg(cinfo, err, bytes, limits, *picture)) {
        case JpegStop::Done:
            break;
        case JpegStop::TooLarge:
            return failure(PictureError::TooLarge, err.message);
        case JpegStop::Unsupported:
            return failure(PictureError::Unsupported, "colour space the game does not show");
        case JpegStop::Failed:
            return failure(err.truncated ? PictureError::Truncated : PictureError::Malformed,
                           err.message);
    }
    DecodedPicture d;
    d.picture = std::move(picture);
    return d;
}

}  // namespace

DecodedPicture decodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() > limits.maxInputBytes)
        return failure(PictureError::TooLarge, "over the byte limit");
    try {
        // The length is tested first so that no byte beyond a short input is read. A PNG cut
        // within its first 8 bytes therefore ends as NotAPicture, one cut right after them as
        // Truncated.
        if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0)
            return decodePng(bytes, limits);
        if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
            return decodeJpeg(bytes, limits);
    } catch (const std::bad_alloc&) {
        return failure(PictureError::TooLarge, "out of memory");
    }
    return failure(PictureError::NotAPicture, "neither PNG nor JPEG");
}

}  // namespace horde
