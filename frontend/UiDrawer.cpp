// Batched quads for the UI: one shader, textures for the font atlas, pictures and plain colour.
#include "frontend/UiDrawer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frontend/Font.h"
#include "frontend/Gl.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorIcon.h"
#include "scenes/level/UiStyle.h"

#ifndef HORDE_FONT_REGULAR
// Draws a frame's interface: the event system's nodes in list order, then the overlays for
// options, pause, frame time and failed saves. The widget methods boil down to textured triangles
// collected in one vertex list; use flushes that list when the texture changes, so shapes in a row
// that share a texture go out in one draw call and later shapes cover earlier ones. draw runs
// begin, the nodes, the overlays, flush and the clean-up in that order. Picture and icon textures
// are cached with the frame they were last drawn in. Construction, drawing and destruction need
// the GL context current.
#define HORDE_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef HORDE_FONT_BOLD
#define HORDE_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace horde::frontend {

namespace {

// The band behind the notice that saving fails: a red no widget of the game uses.
constexpr Color kSaveNoticeBand{0.62f, 0.06f, 0.05f, 0.92f};

// Positions are pixels from the lower left of the picture area; uOrigin moves them into the
// drawable, which is then mapped to -1..1. In a drawable 1280 wide, x = 310 with an origin of 10
// gives 320 / 1280 * 2 - 1 = -0.5.
const char* kVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uDrawable;
uniform vec2 uOrigin;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4((aPos + uOrigin) / uDrawable * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so plain shapes can use the same shader with a
// white texture.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Eight packed floats, 32 bytes; the constructor's attribute offsets depend on this order.
struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

// Expects w * h * 4 bytes. The new texture is left bound, which does not disturb a batch in
// progress because flush binds its own texture. Clamping to the edge keeps filtering from blending
// in the opposite side.
GLuint makeTexture(int w, int h, const uint8_t* rgba, bool mipmaps) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
    return t;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct UiDrawer::Impl {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uDrawable = -1, uOrigin = -1, uTex = -1;
    GLuint white = 0, disc = 0, atlas = 0;
    Font font{HORDE_FONT_REGULAR, HORDE_FONT_BOLD};
    struct PictureEntry {
        // A weak reference, so the cache does not keep a picture alive; it also tells a new
        // picture at a reused address from the old one.
        std::weak_ptr<const Picture> owner;
        GLuint texture = 0;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<const Picture*, PictureEntry> pictures;
    // Vector icons rasterised at the pixel size they are drawn at, by icon, shapes and size.
    struct IconKey {
        // The pointer serves as part of the key and is not followed. A change of shapes or size
        // makes a new entry, and the old one ages out in dropUnusedPictures.
        const VectorIcon* icon;
        uint64_t shapes;
        int px;
        bool operator<(const IconKey& o) const {
            return std::tie(icon, shapes, px) < std::tie(o.icon, o.shapes, o.px);
        }
    };
    struct IconEntry {
        GLuint texture = 0;
        uint64_t lastFrame = 0;
    };
    std::map<IconKey, IconEntry> icons;
    std::vector<UiVertex> verts;
    std::vector<GlyphQuad> glyphs;
    // The texture that the waiting vertices belong to; change it through use, or they would be
    // drawn with the wrong one.
    GLuint bound = 0;
    int quads = 0;
    uint64_t frame = 0;

    // Sends the waiting triangles in one call. The buffer is bound here because GL_ARRAY_BUFFER is
    // not part of the vertex array's state.
    void flush() {
        if (verts.empty()) return;
        gl::BindTexture(GL_TEXTURE_2D, bound);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(),
                       GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
        verts.clear();
    }
    // Has to come before the first vertex of a shape is added, since it may flush what is waiting.
    void use(GLuint tex) {
        if (tex != bound) {
            flush();
            bound = tex;
        }
    }
    void vertex(float x, float y, float u, float v, Color c) {
        verts.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
    }
    // A quad from (x0, y0) to (x1, y1) (screen, y up) showing texture part (u0, v0)-(u1, v1) of
    // the same corners.
    void quad(GLuint tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, Color c) {
        // An invisible quad is left out before it can change the texture and split a batch; it is
        // not counted either.
        if (c.a <= 0.001f) return;
        use(tex);
        vertex(x0, y0, u0, v0, c), vertex(x1, y0, u1, v0, c), vertex(x1, y1, u1, v1, c);
        vertex(x0, y0, u0, v0, c), vertex(x1, y1, u1, v1, c), vertex(x0, y1, u0, v1, c);
        ++quads;
    }
    void rect(Rect r, Color c) {
        // Samples the middle of the single white pixel at all four corners, which leaves just the
        // colour.
        quad(white, r.x, r.y, r.x + r.width, r.y + r.height, 0.5f, 0.5f, 0.5f, 0.5f, c);
    }
    // A rectangle with its four corners rounded to `radius` pixels: the disc's quarters at the
    // corners and three plain bands between them.
    void roundedRect(Rect r, float radius, Color c) {
        // The radius is held to half the shorter side so that corners cannot overlap: a 100 by 20
        // rectangle with radius 16 gets 10. Below half a pixel a plain rectangle does.
        const float k = std::min({radius, r.width * 0.5f, r.height * 0.5f});
        if (k < 0.5f) return rect(r, c);
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        // Screen y runs up while the texture's v runs down, so the lower corners take v from 1 to
        // 0.5 and the upper ones from 0.5 to 0.
        quad(disc, x0, y0, x0 + k, y0 + k, 0, 1, 0.5f, 0.5f, c);
        quad(disc, x1 - k, y0, x1, y0 + k, 0.5f, 1, 1, 0.5f, c);
        quad(disc, x0, y1 - k, x0 + k, y1, 0, 0.5f, 0.5f, 0, c);
        quad(disc, x1 - k, y1 - k, x1, y1, 0.5f, 0.5f, 1, 0, c);
        // The bands and the corners meet without overlapping; otherwise a translucent colour would
        // blend twice and show darker or lighter strips.
        rect({x0 + k, y0, r.width - 2 * k, r.height}, c);
        rect({x0, y0 + k, k, r.height - 2 * k}, c);
        rect({x1 - k, y0 + k, k, r.height - 2 * k}, c);
    }
    void circle(Vec2 centre, float radius, Color c) {
        quad(disc, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, 0, 1,
             1, 0, c);
    }

    GLuint pictureTexture(const PictureRef& p) {
        // A missing, empty or short picture falls back to the white texture, so its place shows as
        // a plain rectangle in the tint colour.
        if (!p || p->width <= 0 || p->height <= 0 ||
            p->pixels().size() < size_t(p->width) * p->height * 4)
            return white;
        auto& e = pictures[p.get()];
        // The cache is keyed by address, and a freed picture's address can be given to another. If
        // the remembered owner is gone or is a different one, the texture is made anew. Pixels
        // changed in place in the same picture are not noticed here.
        if (!e.texture || e.owner.lock() != p) {
            if (e.texture) gl::DeleteTextures(1, &e.texture);
            e.texture = makeTexture(p->width, p->height, p->pixels().data(), false);
            e.owner = p;
        }
        e.lastFrame = frame;
        return e.texture;
    }

    void image(const Image& im, Rect r, Color c);
    void icon(const VectorIcon& icon, Rect r, Color c);
    void text(const Text& t, Rect r, float scale, Color c);
    // The steps of a frame's drawing: the GL state, one UI node with each of its widgets, the
    // window's own overlays, and the picture textures' clean-up.
    void begin(PictureArea area, int drawableWidth, int drawableHeight);
    void node(const UiNode& n);
    void slider(const Slider& s, Rect r);
    void joystick(const Joystick& j, Rect r, float scale, bool drawBase);
    void pausePanel(PictureArea area, const Overlay& overlay, float unitPx);
    void rows(const std::vector<PanelRow>& rows, float unitPx);
    void frameTime(PictureArea area, const std::string& shown, float unitPx);
    void saveNotice(PictureArea area, const std::string& notice, float unitPx);
    void dropUnusedPictures();
    void textLine(std::string_view s, float x, float baseline, float lineHeight, bool bold,
                  Color c);
};

void UiDrawer::Impl::image(const Image& im, Rect r, Color c) {
    GLuint tex = im.sprite ? pictureTexture(im.sprite) : white;
    if (im.sprite && im.preserveAspect && im.sprite->width > 0 && im.sprite->height > 0) {
        // Compares the width-to-height ratios of picture and rectangle, then shrinks one side and
        // centres it. A 200 by 100 picture in a 100 by 100 rectangle has 2 against 1, so it
        // becomes 50 high and moves up by 25.
        float pa = float(im.sprite->width) / im.sprite->height,
              ra = r.width / std::max(1e-3f, r.height);
        if (pa > ra) {
            float h = r.width / pa;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        } else {
            float w = r.height * pa;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        }
    }
    // Texture v runs from the picture's top (0) to its bottom (1).
    if (im.type == Image::Type::Simple || im.fillAmount() >= 1) {
        quad(tex, r.x, r.y, r.x + r.width, r.y + r.height, 0, 1, 1, 0, c);
        return;
    }
    float f = im.fillAmount();
    if (f <= 0) return;
    if (im.fillMethod == Image::FillMethod::Horizontal) {
        // Texture coordinates are cut along with the rectangle, so a partial fill uncovers the
        // picture instead of squeezing it: at f = 0.25 from the right, u runs from 0.75 to 1.
        if (im.fillOrigin == 1)
            quad(tex, r.x + r.width * (1 - f), r.y, r.x + r.width, r.y + r.height, 1 - f, 1, 1, 0,
                 c);
        else
            quad(tex, r.x, r.y, r.x + r.width * f, r.y + r.height, 0, 1, f, 0, c);
    } else if (im.fillMethod == Image::FillMethod::Vertical) {
        if (im.fillOrigin == 1)
            quad(tex, r.x, r.y + r.height * (1 - f), r.x + r.width, r.y + r.height, 0, f, 1, 0, c);
        else
            quad(tex, r.x, r.y, r.x + r.width, r.y + r.height * f, 0, 1, 1, 1 - f, c);
    } else {
        // Clockwise from the top: a fan from the centre over the rectangle's rim.
        if (c.a <= 0.001f) return;
        // The fan adds vertices without going through quad, so it has to select the texture
        // itself.
        use(tex);
        Vec2 ctr = r.center();
        float hw = r.width * 0.5f, hh = r.height * 0.5f;
        auto rim = [&](float deg) {
            float cs = std::cos(deg * kDeg2Rad), sn = std::sin(deg * kDeg2Rad);
            // Extends the ray until it meets the nearer of the vertical and horizontal sides. A
            // direction almost parallel to a side gets a huge distance to it instead of a division
            // by nearly zero.
            float t = std::min(std::fabs(cs) > 1e-6f ? hw / std::fabs(cs) : 1e30f,
                               std::fabs(sn) > 1e-6f ? hh / std::fabs(sn) : 1e30f);
            return Vec2{ctr.x + cs * t, ctr.y + sn * t};
        };
        std::vector<float> angles;
        // Angles run down from 90 degrees, which is clockwise with y up: f = 0.25 ends at 0 and f
        // = 0.5 at -90. The steps are 5 degrees, with the exact end added after them.
        const float start = 90, end = 90 - 360 * f;
        for (float a = start; a > end; a -= 5) angles.push_back(a);
        angles.push_back(end);
        // The corners, so that no edge between two rim points cuts one off.
        float cornerDeg[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                              -180 + std::atan2(hh, hw) * kRad2Deg, -std::atan2(hh, hw) * kRad2Deg};
        // A corner's angle is tried in full turns downwards until it falls inside the sweep. In a
        // square the upper left corner is at 135, beyond the start, but 135 - 360 = -225 counts
        // once the end lies below that.
        for (float cd : cornerDeg)
            for (float k = cd; k > end - 360; k -= 360)
                if (k < start && k > end) angles.push_back(k);
        // The corners were appended out of order; sorting from high to low puts neighbouring rim
        // points next to each other, as the fan requires.
        std::sort(angles.begin(), angles.end(), std::greater<float>());
        auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; };
        Vec2 uc = uv(ctr);
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            Vec2 a = rim(angles[i]), b = rim(angles[i + 1]);
            Vec2 ua = uv(a), ub = uv(b);
            vertex(ctr.x, ctr.y, uc.x, uc.y, c), vertex(a.x, a.y, ua.x, ua.y, c),
                vertex(b.x, b.y, ub.x, ub.y, c);
        }
        ++quads;
    }
}

void UiDrawer::Impl::textLine(std::string_view s, float x, float baseline, float lineHeight,
                              bool bold, Color c) {
    // The glyph list is a member so that its memory is reused from line to line; it must be
    // emptied first, as the loop below draws whatever it holds.
    glyphs.clear();
    font.quads(s, lineHeight, bold, x, baseline, glyphs);
    for (const GlyphQuad& g : glyphs)
        quad(atlas, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, c);
}

void UiDrawer::Impl::text(const Text& t, Rect r, float scale, Color c) {
    if (t.text.empty() || c.a <= 0.001f) return;
    // A size of at least one pixel keeps the division by lh below valid, and the wrap width is at
    // least one line height even in a very narrow rectangle.
    const float lh = std::max(1.0f, t.fontSize * scale);
    auto lines = font.wrap(t.text, lh, std::max(lh, r.width), t.bold);
    // Overflowing lines are clipped: only the lines that fit (at least one) are drawn.
    size_t fit = std::max<size_t>(1, static_cast<size_t>(std::floor(r.height / lh + 0.05f)));
    // The 0.05 forgives a rectangle slightly too low: at a line height of 50, a height of 98 gives
    // 1.96 + 0.05 and two lines, while 95 gives one.
    if (lines.size() > fit) lines.resize(fit);
    const float block = lines.size() * lh;
    const int a = static_cast<int>(t.alignment);
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // This is the upper edge of the text block with y up. For a rectangle at y = 100, 60 high,
    // with two lines of 20, the middle row gives 100 + (60 + 40) / 2 = 150, leaving 10 above and
    // 10 below.
    float top = row == 0   ? r.y + r.height
                : row == 1 ? r.y + (r.height + block) * 0.5f
                           : r.y + block;
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = lines[i].width;
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        // Going down a line subtracts lh, and the ascent leads from the line's top to the baseline
        // that textLine expects.
        textLine(lines[i].text, x, top - i * lh - font.ascent(lh), lh, t.bold, c);
    }
}

// Builds the shader, the vertex layout and the three fixed textures. The font is a member of Impl
// and so is ready before its atlas is uploaded here.
UiDrawer::UiDrawer() : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.program = gl::buildProgram(kVertex, kFragment, {"aPos", "aUv", "aColor"});
    d.uDrawable = gl::GetUniformLocation(d.program, "uDrawable");
    d.uOrigin = gl::GetUniformLocation(d.program, "uOrigin");
    d.uTex = gl::GetUniformLocation(d.program, "uTex");
    gl::GenVertexArrays(1, &d.vao);
    gl::GenBuffers(1, &d.vbo);
    gl::BindVertexArray(d.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.vbo);
    gl::EnableVertexAttribArray(0);
    // The attribute pointers remember the buffer bound at this moment, so vbo has to be bound
    // first. Offsets 8 and 16 skip two and four floats of UiVertex.
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<const void*>(8));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<const void*>(16));
    gl::BindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    d.white = makeTexture(1, 1, px, false);
    constexpr int kDisc = 64;
    std::vector<uint8_t> disc(kDisc * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = x + 0.5f - kDisc / 2.0f, dy = y + 0.5f - kDisc / 2.0f;
            // Coverage falls from 1 to 0 over the last pixel before the radius of 32, giving a
            // soft edge: 31.5 pixels from the centre it is 0.5. The colour stays white, so just
            // the alpha shapes the disc.
            float cover = std::clamp(kDisc / 2.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            disc[(y * kDisc + x) * 4 + 3] = static_cast<uint8_t>(cover * 255);
        }
    // Mipmaps keep the edge smooth when the 64-pixel disc is drawn much smaller, as in rounded
    // corners.
    d.disc = makeTexture(kDisc, kDisc, disc.data(), true);
    d.atlas = makeTexture(Font::kAtlasSize, Font::kAtlasSize, d.font.atlasRgba().data(), true);
}

UiDrawer::~UiDrawer() {
    Impl& d = *impl_;
    for (auto& [k, e] : d.pictures) gl::DeleteTextures(1, &e.texture);
    for (auto& [k, e] : d.icons) gl::DeleteTextures(1, &e.texture);
    GLuint tex[3] = {d.white, d.disc, d.atlas};
    gl::DeleteTextures(3, tex);
    gl::DeleteBuffers(1, &d.vbo);
    gl::DeleteVertexArrays(1, &d.vao);
    gl::DeleteProgram(d.program);
}

// Counts shapes since the last begin, not draw calls; a radial fill counts as one.
int UiDrawer::quadsDrawn() const { return impl_->quads; }

namespace {

// Whether an object is an on-screen control (or part of one) that is not drawn now.
bool hiddenControl(const GameObject& o, const Overlay& overlay) {
    if (!overlay.hideTouchControls) return false;
    // Walks from the object up to the root, so hiding a control also hides its children, such as a
    // label or a handle. Names have to match exactly.
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (p->getComponent<Joystick>()) return true;
        if (overlay.touchControls)
            for (const std::string& name : *overlay.touchControls)
                if (p->name == name) return true;
    }
    return false;
}

// A button's look: dimmed while it cannot be pressed, darker while held.
Color buttonTint(const GameObject& o) {
    // Looks at the object itself and not its parents, so a child of a button is not dimmed along
    // with it.
    const Button* button = o.getComponent<Button>();
    if (!button || !button->enabled()) return Color::white();
    if (!button->interactable) return {0.55f, 0.55f, 0.55f, 0.6f};
    if (button->isPressed()) return {0.72f, 0.72f, 0.72f, 1};
    return Color::white();
}

}  // namespace

void UiDrawer::Impl::begin(PictureArea area, int drawableWidth, int drawableHeight) {
    // The frame number is the clock of the texture caches, and has to advance before anything is
    // drawn and stamped with it.
    ++frame;
    quads = 0;
    bound = 0;
    gl::Viewport(0, 0, drawableWidth, drawableHeight);
    // Without a depth test the order of drawing alone decides what is on top. These settings are
    // not restored after the frame, so whatever draws next has to set the state it needs.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(program);
    gl::Uniform2f(uDrawable, float(drawableWidth), float(drawableHeight));
    gl::Uniform2f(uOrigin, float(area.x), float(area.y));
    gl::Uniform1i(uTex, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao);
}

void UiDrawer::Impl::node(const UiNode& n) {
    const GameObject& o = *n.object;
    const Rect r = n.screenRect;
    const float scale = n.canvas ? n.canvas->scaleFactor() : 1.0f;
    const Color tint = buttonTint(o);
    const Joystick* stick = o.getComponent<Joystick>();
    // Within a node the order is images, icons, raw pictures, slider, joystick and text, so a
    // label lies over its background.
    for (Image* im : o.getComponents<Image>()) {
        if (!im->enabled()) continue;
        // A joystick's plain base is round, as the handle's reach is.
        if (stick && !im->sprite && im->type == Image::Type::Simple)
            circle(r.center(), std::min(r.width, r.height) * 0.5f, times(im->color, tint));
        else if (!im->sprite && im->type == Image::Type::Simple && im->cornerRadius > 0)
            roundedRect(r, im->cornerRadius * scale, times(im->color, tint));
        else
            image(*im, r, times(im->color, tint));
    }
    for (VectorIcon* vi : o.getComponents<VectorIcon>())
        if (vi->enabled()) icon(*vi, r, times(vi->color, tint));
    for (RawImage* ri : o.getComponents<RawImage>()) {
        if (!ri->enabled() || !ri->texture) continue;
        const Rect& uv = ri->uvRect;
        // uvRect counts from the picture's bottom, hence 1 - y: a rectangle with y = 0 and height
        // 0.5 shows v from 1 to 0.5, the lower half.
        quad(pictureTexture(ri->texture), r.x, r.y, r.x + r.width, r.y + r.height, uv.x, 1 - uv.y,
             uv.x + uv.width, 1 - (uv.y + uv.height), times(ri->color, tint));
    }
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) slider(*s, r);
    // The joystick brings its own pale base only when the object has no Image component, even a
    // disabled one counting as present.
    if (stick && stick->enabled()) joystick(*stick, r, scale, o.getComponents<Image>().empty());
    for (Text* t : o.getComponents<Text>())
        if (t->enabled()) text(*t, r, scale, times(t->color, tint));
}

void UiDrawer::Impl::icon(const VectorIcon& vi, Rect r, Color c) {
    // Padding is a share of the shorter side taken off at both ends, and its limit of 0.45 leaves
    // at least a tenth: 100 pixels with 0.1 give 80.
    const float side = std::min(r.width, r.height) * (1 - 2 * std::clamp(vi.padding, 0.0f, 0.45f));
    const int px = std::clamp(int(std::lround(side)), 1, 2048);
    if (side < 1) return;
    IconEntry& e = icons[{&vi, vi.fingerprint(), px}];
    // Rasterising is the costly step and happens only when this icon, shape and size have no
    // texture yet. An icon that changes size steadily makes a new texture for each whole pixel
    // size.
    if (!e.texture) {
        Picture p = vi.rasterize(px);
        e.texture = makeTexture(px, px, p.rgba.data(), false);
    }
    e.lastFrame = frame;
    // Whole pixels, so that the picture's pixels meet the screen's one to one.
    const float x0 = std::round(r.center().x - px * 0.5f),
                y0 = std::round(r.center().y - px * 0.5f);
    quad(e.texture, x0, y0, x0 + px, y0 + px, 0, 1, 1, 0, c);
}

void UiDrawer::Impl::slider(const Slider& s, Rect r) {
    const bool horizontal = s.direction == Slider::Direction::LeftToRight ||
                            s.direction == Slider::Direction::RightToLeft;
    const bool reversed = s.direction == Slider::Direction::RightToLeft ||
                          s.direction == Slider::Direction::TopToBottom;
    // The fill is taken as a share t of the track, so it stays inside for t from 0 to 1.
    const float t = s.normalizedValue();
    const float k = s.interactable ? 1.0f : 0.5f;
    Rect track = horizontal ? Rect{r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f}
                            : Rect{r.x + r.width * 0.35f, r.y, r.width * 0.3f, r.height};
    rect(track, {0.15f, 0.15f, 0.18f, 0.85f * k});
    Rect fill = track;
    if (horizontal) {
        fill.width = track.width * t;
        // A reversed fill is anchored at the far end: for a track from 100 to 300 with t = 0.25,
        // it is 50 wide and starts at 250.
        if (reversed) fill.x = track.x + track.width - fill.width;
    } else {
        fill.height = track.height * t;
        if (reversed) fill.y = track.y + track.height - fill.height;
    }
    rect(fill, {0.95f, 0.7f, 0.2f, 0.95f * k});
    // A slider the player cannot move is a gauge: nothing to grab.
    if (s.interactable) {
        // The whole height takes the finger; the knob is drawn a little smaller than it.
        float knob = (horizontal ? r.height : r.width) * 0.32f;
        // The knob sits on the moving end of the fill, which is its near edge when the direction
        // is reversed.
        Vec2 at = horizontal ? Vec2{reversed ? fill.x : fill.x + fill.width, r.center().y}
                             : Vec2{r.center().x, reversed ? fill.y : fill.y + fill.height};
        circle(at, knob, {1, 1, 1, k});
    }
}

void UiDrawer::Impl::joystick(const Joystick& j, Rect r, float scale, bool drawBase) {
    float radius = std::min(r.width, r.height) * 0.5f;
    if (drawBase) circle(r.center(), radius, {1, 1, 1, 0.22f});
    // The handle's offset is in canvas units, so it is scaled to pixels before being added to the
    // centre.
    Vec2 h = r.center() + j.handleOffset() * scale;
    circle(h, radius * 0.42f, {1, 1, 1, j.held() ? 0.75f : 0.5f});
}

void UiDrawer::Impl::pausePanel(PictureArea area, const Overlay& overlay, float unitPx) {
    // Covers the whole picture area and dims what was drawn before it, including the display rows.
    rect({0, 0, float(area.width), float(area.height)}, {0, 0, 0, 0.6f});
    Text title("Paused", 72, TextAnchor::MiddleCenter);
    title.bold = true;
    text(title, {0, area.height * 0.5f + 130 * unitPx, float(area.width), 100 * unitPx}, unitPx,
         Color::white());
    float below = area.height * 0.5f;
    rows(overlay.pauseRows, unitPx);
    // With y up, the smallest y is the lowest row, and the hint goes beneath it. Without rows it
    // stays relative to the middle of the area.
    for (const PanelRow& row : overlay.pauseRows) below = std::min(below, row.captionRect.y);
    Text hint(overlay.pauseRows.empty() ? "Press Esc or tap to resume"
                                        : "Press Esc or tap outside the options to resume",
              28, TextAnchor::MiddleCenter);
    text(hint, {0, below - 70 * unitPx, float(area.width), 50 * unitPx}, unitPx,
         {0.85f, 0.85f, 0.85f, 1});
}

// Rows of choices; the type follows the rows' height (26 and 24 in a 52-pixel row).
void UiDrawer::Impl::rows(const std::vector<PanelRow>& list, float unitPx) {
    for (const PanelRow& row : list) {
        // unitPx cancels out in unitPx * k, which is the row's height over 52: a row 78 pixels
        // high gets a caption of 26 * 1.5 = 39 pixels.
        const float k = row.captionRect.height / (52 * unitPx);
        Text caption(row.caption, 26, TextAnchor::MiddleLeft);
        text(caption, row.captionRect, unitPx * k, {0.9f, 0.9f, 0.9f, 1});
        for (const PanelChoice& c : row.choices) {
            // The game's panel style: a chosen option in the mark colour, the others as cards.
            roundedRect(c.rect, scenes::style::kCorner * unitPx * (720.0f / 1080),
                        c.selected ? scenes::style::kMark : scenes::style::kCard);
            Text label(c.label, 24, TextAnchor::MiddleCenter);
            label.bold = c.selected;
            text(label, c.rect, unitPx * k,
                 c.selected ? Color{0.1f, 0.08f, 0.05f, 1} : Color::white());
        }
    }
}

void UiDrawer::Impl::frameTime(PictureArea area, const std::string& shown, float unitPx) {
    Text t(shown, 18, TextAnchor::UpperLeft);
    t.color = {1, 1, 0.6f, 1};
    rect({6 * unitPx, area.height - 30 * unitPx, 260 * unitPx, 26 * unitPx}, {0, 0, 0, 0.5f});
    text(t, {10 * unitPx, area.height - 30 * unitPx, 400 * unitPx, 26 * unitPx}, unitPx, t.color);
}

void UiDrawer::Impl::saveNotice(PictureArea area, const std::string& notice, float unitPx) {
    // Leaves 6 units free on both sides in a narrow area and stops growing at 640 units in a wide
    // one.
    const float w = std::min(float(area.width) - 12 * unitPx, 640 * unitPx);
    const Rect band{(area.width - w) * 0.5f, area.height - 34 * unitPx, w, 28 * unitPx};
    rect(band, kSaveNoticeBand);
    Text t(notice, 18, TextAnchor::MiddleCenter);
    text(t, band, unitPx, Color::white());
}

// Pictures and icons not drawn for 120 frames give their textures back.
void UiDrawer::Impl::dropUnusedPictures() {
    for (auto it = icons.begin(); it != icons.end();) {
        // Something drawn in this frame has a difference of 0 and stays. erase returns the next
        // entry, so the iterator moves on by itself in just the other branch.
        if (frame - it->second.lastFrame > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = icons.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pictures.begin(); it != pictures.end();) {
        if (frame - it->second.lastFrame > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = pictures.erase(it);
        } else {
            ++it;
        }
    }
}

void UiDrawer::draw(World& world, PictureArea area, int drawableWidth, int drawableHeight,
                    const Overlay& overlay) {
    Impl& d = *impl_;
    d.begin(area, drawableWidth, drawableHeight);
    // Without an event system there are no nodes, but the overlays below are still drawn.
    if (auto* es = world.findService<EventSystem>())
        for (const UiNode& n : es->drawList())
            if (!hiddenControl(*n.object, overlay)) d.node(n);
    // Overlay sizes are given for a height of 720 and grow with the area: 1080 gives 1.5, while
    // 480 stays at 1 so that text does not become too small to read.
    const float unitPx = std::max(1.0f, area.height / 720.0f);
    // The rows' rectangles are already in pixels, so a unit of 1 is passed, which affects the
    // corner radius alone.
    d.rows(overlay.displayRows, 1);
    if (overlay.paused) d.pausePanel(area, overlay, unitPx);
    if (!overlay.frameTimeText.empty()) d.frameTime(area, overlay.frameTimeText, unitPx);
    // Comes last so that no other overlay can cover it.
    if (!overlay.saveNotice.empty()) d.saveNotice(area, overlay.saveNotice, unitPx);
    // The last batch has no texture change after it to send it, so it has to be flushed here while
    // the program and vertex array are still bound.
    d.flush();
    d.dropUnusedPictures();
    gl::BindVertexArray(0);
}

}  // namespace horde::frontend
