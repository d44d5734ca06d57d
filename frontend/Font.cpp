// Baking DejaVu into an atlas with stb_truetype's packer; line breaking and glyph placement.
#include "frontend/Font.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace horde::frontend {

namespace {

// Bakes a regular and a bold face into one shared coverage atlas when a Font is constructed, then
// answers layout questions from the packed glyph metrics alone. Text is decoded one UTF-8
// character at a time, each character is looked up in its face's tables, and the baked metrics are
// scaled by line height over bake height. Measuring, wrapping and quad placement add up the same
// advances without kerning, so a width measured here matches where the quads end up. Nothing
// changes after construction, and the slices returned by wrapping point into the caller's string,
// which must outlive them.
struct Range {
    int first, count;
};
// Pairs of first code point and count, so {32, 95} covers 32 to 126 and {0x2010, 0x30} covers
// 0x2010 to 0x203F. The range that holds '?' must stay, because the fallback glyph is looked up
// without a null check. Each added range takes atlas space twice, once for each face.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 0x30}, {0x20AC, 1}, {0x400, 0x60}};

}  // namespace

// One loaded font file with its packed glyphs. The stb_truetype info keeps a pointer into the file
// bytes, so the vector must not be changed or reallocated while info is in use.
struct Font::Face {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    // Parallel to kRanges: chars[r][i] is the glyph of code point kRanges[r].first + i.
    std::vector<stbtt_packedchar> chars[std::size(kRanges)];

    // Scans the few ranges in order and indexes straight into the matching one. For 0x410 that is
    // the 0x400 range at index 0x10. Returns null for a character that was not baked.
    const stbtt_packedchar* find(uint32_t cp) const {
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            uint32_t first = static_cast<uint32_t>(kRanges[r].first);
            if (cp >= first && cp < first + kRanges[r].count) return &chars[r][cp - first];
        }
        return nullptr;
    }
    // Gives a usable glyph for any code point: whatever is not baked, including control characters
    // such as a tab and the U+FFFD of malformed input, comes out as '?'.
    const stbtt_packedchar& glyph(uint32_t cp) const {
        if (auto* g = find(cp)) return *g;
        return *find('?');
    }
};

// The caller must ensure i < s.size(), since the first byte is read unchecked. At least one byte
// is always consumed, so loops that advance only through this function end even on malformed text.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow; a stray continuation byte (0x80 to
    // 0xBF) gives -1. A sequence cut off by the end of the string is rejected before its missing
    // bytes are read.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. For C3 A9 this gives 3, and the loop then makes 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char n = byte(i);
        // Here i still points at the offending byte, so the next call decodes it as a fresh
        // character instead of swallowing it.
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
        ++i;
    }
    return cp;
}

Font::Font(const std::string& regularPath, const std::string& boldPath, float bakePixels)
    : atlas_(size_t(kAtlasSize) * kAtlasSize * 4), bake_(bakePixels) {
    std::vector<unsigned char> alpha(size_t(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows, and the padding of 2 keeps neighbouring glyphs apart so
    // that filtered sampling does not pick up their edges.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
        throw std::runtime_error("font atlas: cannot start packing");
    // Must precede the packing calls. Glyphs take twice the horizontal texels, so an atlas
    // rectangle's width is not its width in baked pixels; placement has to use the packed offsets
    // instead.
    stbtt_PackSetOversampling(&pc, 2, 1);
    // Packs one face into the shared context. The unique_ptr frees the face if any step throws; on
    // success ownership passes to the raw member pointer.
    auto load = [&](const std::string& path) {
        auto f = std::make_unique<Face>();
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("font: cannot read " + path);
        f->file.assign(std::istreambuf_iterator<char>(in), {});
        if (!stbtt_InitFont(&f->info, f->file.data(),
                            stbtt_GetFontOffsetForIndex(f->file.data(), 0)))
            throw std::runtime_error("font: not a TrueType font: " + path);
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            // The packer writes its results through chardata_for_range, so the table needs its
            // full size before the call.
            f->chars[r].resize(kRanges[r].count);
            stbtt_pack_range range{};
            range.font_size = bakePixels;
            range.first_unicode_codepoint_in_range = kRanges[r].first;
            range.num_chars = kRanges[r].count;
            range.chardata_for_range = f->chars[r].data();
            // A zero result means that some glyph found no room, which is treated as fatal.
            if (!stbtt_PackFontRanges(&pc, f->file.data(), 0, &range, 1))
                throw std::runtime_error("font atlas: too small for " + path);
        }
        return f.release();
    };
    try {
        regular_ = load(regularPath);
        bold_ = load(boldPath);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the packer and an already
        // loaded regular face are released here. bold_ is still null at this point, as its load is
        // the last step that can throw inside the try.
        stbtt_PackEnd(&pc);
        delete regular_;
        throw;
    }
    stbtt_PackEnd(&pc);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&regular_->info, &asc, &desc, &gap);
    // The descent is negative in font units, so asc - desc is the full height: 1500 and -500 would
    // give 0.75. The bold face shares this value, which keeps mixed text on one baseline.
    ascent_ = asc > desc ? static_cast<float>(asc) / (asc - desc) : 0.8f;
    // Colour is white even where coverage is zero, so filtered samples vary only in alpha.
    for (size_t i = 0; i < alpha.size(); ++i) {
        atlas_[i * 4 + 0] = atlas_[i * 4 + 1] = atlas_[i * 4 + 2] = 255;
        atlas_[i * 4 + 3] = alpha[i];
    }
}

Font::~Font() {
    delete regular_;
    delete bold_;
}

const Font::Face& Font::face(bool bold) const { return bold ? *bold_ : *regular_; }

// Sums advances over the whole string. A '\n' gets no special treatment here, so multi-line text
// should go through wrap first.
float Font::width(std::string_view text, float lineHeight, bool bold) const {
    const Face& f = face(bold);
    float k = lineHeight / bake_, w = 0;
    for (size_t i = 0; i < text.size();) w += f.glyph(nextCodepoint(text, i)).xadvance * k;
    return w;
}

// Greedy line breaking. With glyphs 10 wide and maxWidth 50, "abc defg" overflows at 'e', goes
// back to the space and yields "abc" (30) and "defg" (40). Empty text gives one empty line, and
// text ending in '\n' gives a final empty line.
std::vector<Font::Line> Font::wrap(std::string_view text, float lineHeight, float maxWidth,
                                   bool bold) const {
    std::vector<Line> lines;
    const Face& f = face(bold);
    const float k = lineHeight / bake_;
    size_t lineStart = 0, lastBreak = std::string_view::npos;
    float w = 0, widthAtBreak = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            lines.push_back({text.substr(lineStart, at - lineStart), w});
            lineStart = i, lastBreak = std::string_view::npos, w = 0;
            continue;
        }
        float adv = f.glyph(cp).xadvance * k;
        // Remembers the width before the space, so a line broken here reports its width without
        // that space.
        if (cp == ' ') {
            lastBreak = at;
            widthAtBreak = w;
        }
        // The test at > lineStart lets a line take its first glyph even if that alone is too wide;
        // without it the loop would never advance. A space never starts a new line by itself.
        if (w + adv > maxWidth && at > lineStart && cp != ' ') {
            if (lastBreak != std::string_view::npos && lastBreak > lineStart) {
                lines.push_back({text.substr(lineStart, lastBreak - lineStart), widthAtBreak});
                // Drops the space at the break and rewinds to the start of the carried word, whose
                // glyphs are then measured again for the new line.
                lineStart = lastBreak + 1;
                i = lineStart;
            } else {
                // No usable space on this line, so the word is cut before the current character,
                // which is decoded again as the first of the next line.
                lines.push_back({text.substr(lineStart, at - lineStart), w});
                lineStart = at;
                i = at;
            }
            lastBreak = std::string_view::npos;
            w = 0;
            continue;
        }
        w += adv;
    }
    lines.push_back({text.substr(lineStart), w});
    return lines;
}

void Font::quads(std::string_view line, float lineHeight, bool bold, float x, float baseline,
                 std::vector<GlyphQuad>& out) const {
    const Face& f = face(bold);
    const float k = lineHeight / bake_;
    const float inv = 1.0f / kAtlasSize;
    for (size_t i = 0; i < line.size();) {
        const stbtt_packedchar& g = f.glyph(nextCodepoint(line, i));
        // Glyphs without a picture, such as the space, give no quad but still move the pen below.
        if (g.x1 > g.x0) {
            // Packed offsets are in baked pixels with y down from the baseline.
            out.push_back({x + g.xoff * k, baseline - g.yoff2 * k, x + g.xoff2 * k,
                           baseline - g.yoff * k, g.x0 * inv, g.y1 * inv, g.x1 * inv, g.y0 * inv});
        }
        x += g.xadvance * k;
    }
}

}  // namespace horde::frontend
