// A glyph atlas baked from a TrueType font with stb_truetype, and text layout over it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horde::frontend {

// One glyph quad: screen pixels (origin bottom-left, y up) and atlas coordinates.
struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom-left and top-right corners on the screen
    float u0, v0, u1, v1;  // atlas texture coordinates of the same corners
};

// Latin-1, the general punctuation block and Cyrillic are baked for the regular and the bold
// face; other characters are drawn as '?'. The atlas is a square of white pixels whose alpha is
// the glyph coverage (RGBA, rows from the top), baked once at `bakePixels` per line and scaled.
class Font {
public:
    static constexpr int kAtlasSize = 2048;
    // Reads the two font files; throws std::runtime_error when one cannot be read or parsed.
    Font(const std::string& regularPath, const std::string& boldPath, float bakePixels = 44);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::vector<uint8_t>& atlasRgba() const { return atlas_; }

    struct Line {
        std::string_view text;  // a slice of the laid-out string
        float width;            // pixels
    };
    // Breaks UTF-8 text into lines no wider than maxWidth pixels (at words; a word longer than
    // the line is cut) and at '\n', for a line height of `lineHeight` pixels.
    std::vector<Line> wrap(std::string_view text, float lineHeight, float maxWidth,
                           bool bold) const;
    float width(std::string_view text, float lineHeight, bool bold) const;
    // Glyph quads of one line whose baseline starts at (x, baseline).
    void quads(std::string_view line, float lineHeight, bool bold, float x, float baseline,
               std::vector<GlyphQuad>& out) const;
    // Distance from a line's top to its baseline, in pixels.
    float ascent(float lineHeight) const { return ascent_ * lineHeight; }

private:
    struct Face;
    const Face& face(bool bold) const;
    std::vector<uint8_t> atlas_;
    Face* regular_ = nullptr;
    Face* bold_ = nullptr;
    float bake_ = 44;
    float ascent_ = 0.8f;  // fraction of the line height
};

// Decodes one UTF-8 character at s[i], advancing i; malformed bytes give U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace horde::frontend
