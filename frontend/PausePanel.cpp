// The pause panel's rows: one table of options, laid out and hit-tested from the same code.
#include "frontend/PausePanel.h"

#include <algorithm>
#include <functional>

namespace horde::frontend {

namespace {

// One choice as a pair of closures over DisplayChoices: one reads whether it is in force, the
// other writes it. Drawing and tapping can then treat flags and numbers alike.
struct Option {
    std::string label;
    std::function<bool(const DisplayChoices&)> selected;
    std::function<void(DisplayChoices&)> choose;
};

// The caption is a bare pointer, so it has to outlive the table; the rows below pass string
// literals.
struct RowSpec {
    const char* caption;
    std::vector<Option> options;
};

// The member pointer picks which flag the option stands for. Both closures capture by value, since
// they are kept long after this call returns.
Option flagOption(const char* label, bool DisplayChoices::*field, bool value) {
    return {label, [=](const DisplayChoices& d) { return d.*field == value; },
            [=](DisplayChoices& d) { d.*field = value; }};
}

// Selection is an exact match, so a current value that no option holds, such as a frame cap of 45,
// leaves its whole row unselected.
Option numberOption(std::string label, int DisplayChoices::*field, int value) {
    return {std::move(label), [=](const DisplayChoices& d) { return d.*field == value; },
            [=](DisplayChoices& d) { d.*field = value; }};
}

const std::vector<RowSpec>& rowSpecs() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order of the push_back calls is the order on screen from the top down.
    static const std::vector<RowSpec> rows = [] {
        std::vector<RowSpec> r;
        r.push_back({"Fullscreen",
                     {flagOption("Off", &DisplayChoices::fullscreen, false),
                      flagOption("On", &DisplayChoices::fullscreen, true)}});
        r.push_back({"Vsync",
                     {flagOption("Off", &DisplayChoices::vsync, false),
                      flagOption("On", &DisplayChoices::vsync, true)}});
        r.push_back({"Frame cap",
                     {numberOption("30", &DisplayChoices::frameCap, 30),
                      numberOption("60", &DisplayChoices::frameCap, 60),
                      numberOption("Off", &DisplayChoices::frameCap, 0)}});
        RowSpec scale{"Resolution", {}};
        // Both layouts reserve width for three choices, so a fourth scale would run past the right
        // edge.
        for (int s : kPanelResolutionScales)
            scale.options.push_back(
                numberOption(std::to_string(s) + " %", &DisplayChoices::resolutionScale, s));
        r.push_back(std::move(scale));
        r.push_back({"Frame time",
                     {flagOption("Off", &DisplayChoices::frameTimeOverlay, false),
                      flagOption("On", &DisplayChoices::frameTimeOverlay, true)}});
        return r;
    }();
    return rows;
}

// Calls f(row index, option index, option rect) for every choice, and g(row, caption rect).
template <class F, class G>
void layout(PictureArea area, F f, G g) {
    // The scale stops shrinking at a quarter, reached at a height of 180 pixels.
    const float u = std::max(0.25f, area.height / 720.0f);
    const float rowH = 44 * u, gap = 10 * u, captionW = 220 * u, choiceW = 110 * u;
    const float width = captionW + 3 * (choiceW + gap);
    const float left = (area.width - width) * 0.5f;
    float top = area.height * 0.5f + 110 * u;  // under the title
    const auto& rows = rowSpecs();
    for (size_t i = 0; i < rows.size(); ++i) {
        // y grows upwards and is the row's lower edge. At a height of 720, top is 470, so the
        // first row starts at 426 and the fifth at 210.
        const float y = top - (i + 1) * rowH - i * gap;
        g(i, Rect{left, y, captionW, rowH});
        for (size_t k = 0; k < rows[i].options.size(); ++k)
            f(i, k, Rect{left + captionW + gap + k * (choiceW + gap), y, choiceW, rowH});
    }
}

// The same rows fitted into `box`: rows a quarter of their height apart, the captions a third
// of the width, three choice columns in the rest.
template <class F, class G>
void layoutIn(Rect box, F f, G g) {
    const auto& rows = rowSpecs();
    const float n = float(rows.size());
    // Five rows and four quarter-height gaps make six row heights: a box 240 high gives rows of 40
    // and gaps of 10, filling it exactly.
    const float rowH = box.height / (n + (n - 1) * 0.25f), gap = rowH * 0.25f;
    const float captionW = box.width * 0.34f;
    // The three gaps are the one after the caption and the two between choices, so the last choice
    // ends at the box's right edge.
    const float choiceW = (box.width - captionW - 3 * gap) / 3;
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = box.y + box.height - (i + 1) * rowH - i * gap;
        g(i, Rect{box.x, y, captionW, rowH});
        for (size_t k = 0; k < rows[i].options.size(); ++k)
            f(i, k, Rect{box.x + captionW + gap + k * (choiceW + gap), y, choiceW, rowH});
    }
}

// The rows and their choices as `lay` places them (layout or layoutIn, given f and g).
template <class Lay>
std::vector<PanelRow> rowsBy(const DisplayChoices& current, Lay lay) {
    const auto& specs = rowSpecs();
    // Sized up front because the callbacks fill rows by index; choices are appended, so `lay` must
    // visit them in option order.
    std::vector<PanelRow> rows(specs.size());
    lay(
        [&](size_t i, size_t k, Rect r) {
            const Option& o = specs[i].options[k];
            rows[i].choices.push_back({o.label, r, o.selected(current)});
        },
        [&](size_t i, Rect r) {
            rows[i].caption = specs[i].caption;
            rows[i].captionRect = r;
        });
    return rows;
}

// Chooses the option under `at` as `lay` places them; false when the tap meets none.
template <class Lay>
bool tapBy(DisplayChoices& choices, Vec2 at, Lay lay) {
    const auto& specs = rowSpecs();
    bool hit = false;
    lay(
        [&](size_t i, size_t k, Rect r) {
            // The layout cannot be stopped midway, so the flag lets only the first rectangle
            // containing the point act.
            if (!hit && r.contains(at)) {
                specs[i].options[k].choose(choices);
                hit = true;
            }
        },
        [](size_t, Rect) {});
    return hit;
}

}  // namespace

// The generic lambda hands the callbacks of rowsBy to the layout, whose template parameters take
// their closure types.
std::vector<PanelRow> displayRowsIn(const DisplayChoices& current, Rect box) {
    return rowsBy(current, [&](auto f, auto g) { layoutIn(box, f, g); });
}

// Needs the same box the rows were drawn with, or taps land on other choices than those seen.
bool tapDisplayRows(DisplayChoices& choices, Rect box, Vec2 at) {
    return tapBy(choices, at, [&](auto f, auto g) { layoutIn(box, f, g); });
}

std::vector<PanelRow> pausePanelRows(const DisplayChoices& current, PictureArea area) {
    return rowsBy(current, [&](auto f, auto g) { layout(area, f, g); });
}

// On a miss `choices` is left untouched, which lets the caller treat the tap as one outside the
// options.
bool tapPausePanel(DisplayChoices& choices, PictureArea area, Vec2 at) {
    return tapBy(choices, at, [&](auto f, auto g) { layout(area, f, g); });
}

}  // namespace horde::frontend
