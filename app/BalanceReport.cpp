// The balance report's plots as SVG documents and the HTML page that holds them inline: heat
// maps by level and gun, the campaign's coins against the gun prices, and where the autopilot
// died over each map's own picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "app/Balance.h"
#include "platform/picture/PngWriter.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapPicture.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::app {

namespace {

// Prints v in fixed notation with the given number of decimals, so num(12.34) is "12.3" and
// num(12.34, 0) is "12". snprintf keeps the text within the 64 bytes and cuts what would not fit.
std::string num(double v, int digits = 1) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

// Works in one pass over the input, so the ampersands it writes are not escaped a second time.
// Text that goes between tags, such as gun names, titles, tooltips and captions, passes through
// here; finished SVG must not, or its tags would show as text.
std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else if (c == '&')
            o += "&amp;";
        else if (c == '"')
            o += "&quot;";
        else
            o += c;
    }
    return o;
}

// A gun number without tuning becomes "?", so the plots and the table can still be drawn for it.
std::string gunName(int gun) {
    const tuning::GunTuning* g = tuning::gunTuning(gun);
    return g ? g->name : "?";
}

// The channels are shares from 0 to 1; css brings them to 0 to 255.
struct Rgb {
    double r, g, b;
};
// Each channel is clamped first, so it fits two hex digits, and the added 0.5 rounds to the
// nearest step: 0.96 gives 244.8, then 245, which prints as f5.
std::string css(Rgb c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", int(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5),
                  int(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5),
                  int(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5));
    return b;
}
// Blends linearly, channel by channel: t = 0 gives a and t = 1 gives b. It does not clamp t, so
// shareColour and amountColour do that before they call it.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Red through amber to green, for shares 0 to 1.
std::string shareColour(double t) {
    // Each half of the range gets a blend of its own, with t stretched back to 0 to 1. A share of
    // 0.25 is halfway from red to amber, #e0742a; exactly 0.5 takes the second branch and is plain
    // amber.
    t = std::clamp(t, 0.0, 1.0);
    const Rgb red{0.80, 0.15, 0.13}, amber{0.96, 0.76, 0.20}, green{0.15, 0.62, 0.30};
    return css(t < 0.5 ? mix(red, amber, t * 2) : mix(amber, green, (t - 0.5) * 2));
}
// Pale to deep blue, for amounts 0 to 1 of the largest.
std::string amountColour(double t) {
    return css(mix({0.92, 0.95, 0.98}, {0.05, 0.22, 0.50}, std::clamp(t, 0.0, 1.0)));
}
// Twelve colours told apart, one a gun.
std::string gunColour(int gun) {
    static const char* k[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                              "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#000000", "#f2c500"};
    // Gun 1 takes the first colour and gun 12 the last. The added 12 keeps the index from going
    // negative for gun 0, which wraps to the last colour.
    return k[(gun - 1 + 12) % 12];
}

// Turns each three bytes into four characters of six bits, and pads the last group with '=' so
// that the length is a multiple of four. An empty input gives an empty text.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    size_t i = 0;
    // Written as i + 2 < size, not i < size - 2, because size is unsigned and the subtraction
    // would wrap for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        o += t[v >> 18], o += t[(v >> 12) & 63], o += t[(v >> 6) & 63], o += t[v & 63];
    }
    // One byte left over: its eight bits fill two characters and two '=' follow. The single byte
    // 77 gives 19 and 16, which is "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        o += t[v >> 18], o += t[(v >> 12) & 63], o += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left over: sixteen bits need three characters, the last with two zero bits at
        // its end, and one '=' follows.
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        o += t[v >> 18], o += t[(v >> 12) & 63], o += t[(v >> 6) & 63], o += '=';
    }
    return o;
}

struct Cell {
    // Sums over the seeds of one level and gun; means are taken where they are used. The coins
    // count lost runs as well as won ones.
    int runs = 0, wins = 0, coins = 0;
    // winSeconds adds up the won runs alone and is divided by wins; seconds adds up all the
    // counted runs and goes with coins.
    double winSeconds = 0, seconds = 0;
};

// The runs summed by level and gun, with the levels and guns in the order met.
struct Grid {
    // The levels end up ascending and without duplicates, as they pass through a set; the guns
    // keep the order in which the runs first name them. The plots take their columns, rows and
    // legends in these orders.
    std::vector<int> levels, guns;
    std::map<std::pair<int, int>, Cell> cells;
    explicit Grid(const std::vector<BalanceRun>& runs) {
        std::set<int> ls;
        for (const BalanceRun& r : runs) {
            // Level and gun are noted before the status is looked at, so a run without a result
            // still gets its column and row, and its cell shows grey instead of vanishing.
            ls.insert(r.level);
            if (std::find(guns.begin(), guns.end(), r.gun) == guns.end()) guns.push_back(r.gun);
            if (r.status < 0 || r.status > 1) continue;  // no result
            // The cell is created here, past the status check, so each stored cell has at least
            // one run.
            Cell& c = cells[{r.level, r.gun}];
            ++c.runs;
            c.coins += r.coins;
            c.seconds += r.gameSeconds;
            if (r.won) ++c.wins, c.winSeconds += r.gameSeconds;
        }
        levels.assign(ls.begin(), ls.end());
    }
    // Gives null where no run had a result, so a caller that got a cell may divide by its runs.
    // The pointer leads into this Grid's map and is good as long as the Grid lives.
    const Cell* at(int level, int gun) const {
        auto it = cells.find({level, gun});
        return it == cells.end() || it->second.runs == 0 ? nullptr : &it->second;
    }
};

constexpr const char* kFont = "font-family=\"sans-serif\" font-size=\"11\"";

// Opens the document and leaves the svg element open: the caller appends its shapes and must write
// the closing tag. The white rectangle comes first because SVG paints in document order, and it
// would cover anything written before it.
std::string svgHead(int w, int h, const std::string& title) {
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << " " << h << "\" " << kFont << ">\n"
      << "<rect width=\"" << w << "\" height=\"" << h << "\" fill=\"#ffffff\"/>\n"
      << "<text x=\"10\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" << escape(title)
      << "</text>\n";
    return o.str();
}

// A heat map: a column a level, a row a gun; `value` gives a cell's value and its colour (or
// nothing for a grey cell), `legend` the words under the picture.
template <class Value>
std::string heatMap(const Grid& g, const std::string& title, const std::string& legend,
                    Value value) {
    // Shares about 700 px among the levels, but keeps a column between 6 and 24 px: 70 levels get
    // 10 px each, a single level gets 24, and 200 levels get 6 and a wider picture. The inner max
    // avoids a division by zero when there are no runs.
    const int cw = std::max(6, std::min(24, 700 / std::max<int>(1, int(g.levels.size()))));
    const int ch = 18, left = 70, top = 30;
    const int w = left + cw * int(g.levels.size()) + 20;
    // The 56 px below the rows hold three lines of text: the level numbers, the word "level" and
    // the legend.
    const int h = top + ch * int(g.guns.size()) + 56;
    std::ostringstream o;
    o << svgHead(w, h, title);
    for (size_t gi = 0; gi < g.guns.size(); ++gi) {
        const int y = top + ch * int(gi);
        o << "<text x=\"" << left - 6 << "\" y=\"" << y + 13 << "\" text-anchor=\"end\">"
          << escape(gunName(g.guns[gi])) << "</text>\n";
        for (size_t li = 0; li < g.levels.size(); ++li) {
            const Cell* c = g.at(g.levels[li], g.guns[gi]);
            std::string colour = "#d9d9d9", tip = "no result";
            if (c) {
                // value is called for cells with results only, so it may divide by runs. It
                // returns a flag, a colour and the tooltip's words; with the flag false the cell
                // stays grey but still says why.
                auto [ok, col, text] = value(*c);
                if (ok) colour = col;
                tip = text;
            }
            // The rectangle is one pixel smaller than its cell each way, which leaves the white
            // background showing as grid lines. The title element inside it is what a browser
            // shows on hover.
            o << "<rect x=\"" << left + cw * int(li) << "\" y=\"" << y << "\" width=\"" << cw - 1
              << "\" height=\"" << ch - 1 << "\" fill=\"" << colour << "\"><title>level "
              << g.levels[li] << ", " << escape(gunName(g.guns[gi])) << ": " << escape(tip)
              << "</title></rect>\n";
        }
    }
    const int axis = top + ch * int(g.guns.size()) + 14;
    // Numbers the first level, the last and the multiples of ten, as a number under each narrow
    // column would overlap its neighbours.
    for (size_t li = 0; li < g.levels.size(); ++li)
        if (g.levels[li] % 10 == 0 || li == 0 || li + 1 == g.levels.size())
            o << "<text x=\"" << left + cw * int(li) + cw / 2 << "\" y=\"" << axis
              << "\" text-anchor=\"middle\">" << g.levels[li] << "</text>\n";
    o << "<text x=\"" << left << "\" y=\"" << axis + 16 << "\">level</text>\n"
      << "<text x=\"" << left << "\" y=\"" << axis + 32 << "\" fill=\"#444444\">" << escape(legend)
      << "</text>\n</svg>\n";
    return o.str();
}

// Draws a running total of coins per gun over the levels, with the prices as dashed lines: where a
// gun's line crosses a dashed one, its earnings have reached that price. balanceHtml computes its
// campaign column by the same sum, so the two must change together.
std::string campaign(const Grid& g) {
    const int w = 760, h = 420, left = 70, right = 150, top = 30, bottom = 40;
    // The coins a player can expect over the levels with each gun: the mean paid each level.
    std::map<int, std::vector<double>> sums;
    double top_ = 1;
    for (int gun : g.guns) {
        double total = 0;
        for (int level : g.levels) {
            // A level without a result adds nothing, so the line runs flat there and each gun
            // still gets one point a level, which the polyline below counts on. Three seeds that
            // paid 300 coins in total add 100.
            if (const Cell* c = g.at(level, gun)) total += double(c->coins) / c->runs;
            sums[gun].push_back(total);
        }
        top_ = std::max(top_, total);
    }
    std::set<std::pair<int, int>> prices;  // price, gun
    for (int gun = 1; gun <= 12; ++gun)
        if (const tuning::GunTuning* t = tuning::gunTuning(gun); t && t->price > 0)
            prices.insert({t->price, gun});
    // The prices count towards the top of the scale too, so the dearest gun's line stays inside
    // the frame even when no gun earns that much.
    for (auto& [p, gun] : prices) top_ = std::max(top_, double(p));
    // Coins on a log scale from 10: the prices (250 to 8,000) and a campaign's tens of
    // thousands both read.
    const double decades = std::max(1.0, std::ceil(std::log10(top_ / 10)));
    const double pw = w - left - right, ph = h - top - bottom;
    const size_t n = g.levels.size();
    // The first level sits on the left edge and the last on the right; a single level goes in the
    // middle, which also avoids dividing by n - 1 = 0.
    auto X = [&](size_t i) { return left + (n > 1 ? pw * double(i) / double(n - 1) : pw / 2); };
    // Amounts below 10, zero included, are drawn on the bottom edge, since the logarithm of 0 has
    // no finite value. With three decades, 10 lies at y = 380, 100 at about 263 and 10,000 at 30.
    auto Y = [&](double v) {
        return top + ph * (1 - std::log10(std::max(v, 10.0) / 10) / decades);
    };
    std::ostringstream o;
    o << svgHead(w, h, "Coins over the campaign against the gun prices");
    o << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << pw << "\" height=\"" << ph
      << "\" fill=\"none\" stroke=\"#999999\"/>\n";
    double labelAbove = -1e9;  // the price labels go down from the dearest, kept 11 px apart
    for (auto it = prices.rbegin(); it != prices.rend(); ++it) {
        const auto& [price, gun] = *it;
        const double y = Y(price);
        // Only the label moves, not its dashed line. If two guns cost the same, the first label
        // sits at y + 4 and the second 11 px lower.
        const double ly = std::max(y + 4, labelAbove + 11);
        labelAbove = ly;
        o << "<line x1=\"" << left << "\" x2=\"" << left + pw << "\" y1=\"" << num(y) << "\" y2=\""
          << num(y) << "\" stroke=\"#bbbbbb\" stroke-dasharray=\"4 3\"/>\n"
          << "<text x=\"" << left + pw + 4 << "\" y=\"" << num(ly) << "\" fill=\"#666666\">"
          << escape(gunName(gun)) << " " << price << "</text>\n";
    }
    for (int gun : g.guns) {
        o << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << gunColour(gun)
          << "\" points=\"";
        // sums[gun] holds exactly n totals, one for each entry of g.levels, so both share the
        // index i.
        for (size_t i = 0; i < n; ++i) o << num(X(i)) << "," << num(Y(sums[gun][i])) << " ";
        o << "\"><title>" << escape(gunName(gun)) << ": " << num(sums[gun].back(), 0)
          << " coins</title></polyline>\n";
    }
    for (int t = 0; t <= int(decades); ++t) {
        const double v = 10 * std::pow(10.0, t);
        o << "<text x=\"" << left - 6 << "\" y=\"" << num(Y(v) + 4) << "\" text-anchor=\"end\">"
          << num(v, 0) << "</text>\n";
    }
    for (size_t i = 0; i < n; ++i)
        if (g.levels[i] % 10 == 0 || i == 0 || i + 1 == n)
            o << "<text x=\"" << num(X(i)) << "\" y=\"" << top + ph + 14
              << "\" text-anchor=\"middle\">" << g.levels[i] << "</text>\n";
    o << "<text x=\"" << left << "\" y=\"" << h - 8
      << "\">level; a line a gun: the coins its runs paid, summed from the first level (mean of "
         "the seeds; log scale); dashed: the gun prices</text>\n";
    // The legend of the lines.
    for (size_t i = 0; i < g.guns.size(); ++i)
        o << "<text x=\"" << left + 8 + 66 * int(i % 8) << "\" y=\"" << top + 14 + 14 * int(i / 8)
          << "\" fill=\"" << gunColour(g.guns[i]) << "\">" << escape(gunName(g.guns[i]))
          << "</text>\n";
    o << "</svg>\n";
    return o.str();
}

std::string deaths(const std::vector<BalanceRun>& runs, const maps::MapData& map,
                   const std::vector<int>& guns) {
    constexpr int kSide = 320, left = 10, top = 30;
    // The picture's frame, as the map picture sets it: the largest ground, one scale.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, area = 0;
    // Only the largest ground counts, and of two equally large the first one stays. If the map has
    // no ground, the frame falls back to a square of 100 by 100 around the origin.
    for (const maps::Solid& s : map.solids)
        if (s.kind == maps::SolidKind::Ground && s.size.x * s.size.z > area) {
            area = s.size.x * s.size.z;
            x0 = s.position.x - s.size.x * 0.5f, x1 = s.position.x + s.size.x * 0.5f;
            z0 = s.position.z - s.size.z * 0.5f, z1 = s.position.z + s.size.z * 0.5f;
        }
    if (area <= 0) x0 = -50, x1 = 50, z0 = -50, z1 = 50;
    // Metres per pixel. The larger of the two ratios fits the whole ground in the square without
    // stretching it: ground of 100 by 50 gives 100 / 320 = 0.3125, so the shorter side has a
    // margin.
    const float metres = std::max((x1 - x0) / kSide, (z1 - z0) / kSide);
    const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
    const Picture pic = maps::mapPicture(map, kSide, kSide);
    const std::vector<uint8_t> png = encodeRgbaPng(pic.pixels(), pic.width, pic.height);

    int died = 0;
    // The dots are gathered apart because the picture must be written before them to lie beneath.
    std::ostringstream dots;
    for (const BalanceRun& r : runs) {
        if (!r.died || r.map != map.name) continue;
        ++died;
        // Distance from the ground's centre in pixels, then moved to the centre of the image. At
        // 0.3125 metres a pixel, a death 25 east of the centre lands at 10 + 80 + 160 = 250.
        const double px = left + (r.endX - cx) / metres + kSide * 0.5;
        // The sign is turned round compared with x: y grows downwards in SVG, so a larger z has to
        // come out higher up.
        const double py = top + (cz - r.endZ) / metres + kSide * 0.5;
        dots << "<circle cx=\"" << num(px) << "\" cy=\"" << num(py)
             << "\" r=\"3\" fill-opacity=\"0.8\" stroke=\"#ffffff\" stroke-width=\"0.6\" fill=\""
             << gunColour(r.gun) << "\"><title>level " << r.level << ", " << escape(gunName(r.gun))
             << ", seed " << r.seed << " (" << num(r.endX) << ", " << num(r.endZ)
             << ")</title></circle>\n";
    }
    // The extra 90 px on the right hold the gun names, the 30 px at the bottom the count of
    // deaths.
    const int w = kSide + 2 * left + 90, h = kSide + top + 30;
    std::ostringstream o;
    o << svgHead(w, h, "Where the autopilot died: " + std::string(map.name));
    // The picture is embedded as a data URI, so the SVG needs no second file beside it.
    o << "<image x=\"" << left << "\" y=\"" << top << "\" width=\"" << kSide << "\" height=\""
      << kSide << "\" href=\"data:image/png;base64," << base64(png) << "\"/>\n";
    o << dots.str();
    o << "<text x=\"" << left << "\" y=\"" << h - 10 << "\">" << died
      << " deaths; north up; a dot where the player stood, coloured by gun</text>\n";
    for (size_t i = 0; i < guns.size(); ++i)
        o << "<text x=\"" << left + kSide + 8 << "\" y=\"" << top + 12 + 14 * int(i) << "\" fill=\""
          << gunColour(guns[i]) << "\">" << escape(gunName(guns[i])) << "</text>\n";
    o << "</svg>\n";
    return o.str();
}

}  // namespace

// Sums the runs into one Grid, which the three heat maps and the campaign plot share. The death
// pictures go back to the single runs, since the Grid keeps no positions.
BalancePlots drawBalancePlots(const std::vector<BalanceRun>& runs) {
    const Grid g(runs);
    BalancePlots p;
    p.winRate = heatMap(
        g, "Win rate by level and gun",
        "red none won, amber half, green every seed won; grey no result", [](const Cell& c) {
            // The division is in double, as whole numbers would give 0 for each share below 1. Two
            // of three won is 0.67, a third of the way from amber to green.
            const double share = double(c.wins) / c.runs;
            return std::tuple{true, shareColour(share),
                              std::to_string(c.wins) + " of " + std::to_string(c.runs) + " won"};
        });
    // These scale the two blue maps, so the largest mean gets the deepest blue. They start above
    // zero so that the divisions below hold when nothing was won or no coins were paid.
    double slowest = 1, richest = 1e-9;
    for (auto& [k, c] : g.cells) {
        if (c.wins) slowest = std::max(slowest, c.winSeconds / c.wins);
        if (c.seconds > 0) richest = std::max(richest, c.coins / c.seconds);
    }
    p.timeToWin =
        heatMap(g, "Time to win by level and gun (game seconds)",
                "pale quick, deep blue up to " + num(slowest, 0) +
                    " s (mean of the runs won); grey none won",
                [slowest](const Cell& c) {
                    // Both returns must have the same tuple type for the lambda to compile, hence
                    // the explicit std::string around the literal.
                    if (!c.wins) return std::tuple{false, std::string(), std::string("none won")};
                    const double t = c.winSeconds / c.wins;
                    return std::tuple{true, amountColour(t / slowest), num(t) + " s to win"};
                });
    p.coinsPerSecond = heatMap(
        g, "Coins per game second by level and gun",
        "pale none, deep blue up to " + num(richest, 2) + " coins a game second (all runs)",
        [richest](const Cell& c) {
            const double v = c.seconds > 0 ? c.coins / c.seconds : 0;
            return std::tuple{true, amountColour(v / richest), num(v, 3) + " coins a second"};
        });
    p.campaignCoins = campaign(g);
    std::set<std::string> mapsMet;
    for (const BalanceRun& r : runs) mapsMet.insert(r.map);
    // A map gets its picture if some run was played on it, even when nobody died there; the count
    // then reads 0. The order is this list's, not that of the runs.
    for (const maps::MapData* m : {&maps::dustMap(), &maps::jungleMap(), &maps::cityMap()})
        if (mapsMet.count(std::string(m->name)))
            p.deaths.emplace_back(std::string(m->name), deaths(runs, *m, g.guns));
    return p;
}

// Puts the finished SVGs into the page as they are and escapes the plain words around them. The
// table is summed again from runs, so plots should come from the same runs or the figures will
// disagree with it.
std::string balanceHtml(const std::vector<BalanceRun>& runs, const BalancePlots& plots,
                        const std::string& summary) {
    const Grid g(runs);
    std::ostringstream o;
    o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      << "<title>Horde balance report</title>\n<style>body{font-family:sans-serif;margin:24px;"
         "color:#222}table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px 8px;"
         "text-align:right}th{background:#f2f2f2}figure{margin:18px 0}svg{max-width:100%;"
         "height:auto}</style>\n</head><body>\n<h1>Horde balance report</h1>\n<p>"
      << escape(summary)
      << ". Every run is the autopilot (<code>horde sim</code>) on a fresh save with the level "
         "open and the gun owned; the rows are in <a href=\"balance.csv\">balance.csv</a>.</p>\n";
    o << "<h2>By gun</h2>\n<table><tr><th>gun</th><th>price</th><th>runs</th><th>won</th>"
         "<th>mean seconds to win</th><th>coins a game second</th><th>campaign coins</th></tr>\n";
    for (int gun : g.guns) {
        // Here the cells are summed over all the levels, so the mean time to win weighs each won
        // run alike, while campaignCoins adds up a mean for each level.
        int runsN = 0, wins = 0, coins = 0;
        double winSeconds = 0, seconds = 0, campaignCoins = 0;
        for (int level : g.levels)
            if (const Cell* c = g.at(level, gun)) {
                runsN += c->runs, wins += c->wins, coins += c->coins;
                winSeconds += c->winSeconds, seconds += c->seconds;
                campaignCoins += double(c->coins) / c->runs;
            }
        // A gun without tuning shows a price of 0. The other columns print "-" where their divisor
        // is zero, such as the mean time of a gun that never won.
        const tuning::GunTuning* t = tuning::gunTuning(gun);
        o << "<tr><td style=\"text-align:left\">" << escape(gunName(gun)) << "</td><td>"
          << (t ? t->price : 0) << "</td><td>" << runsN << "</td><td>"
          << (runsN ? num(100.0 * wins / runsN, 0) + " %" : "-") << "</td><td>"
          << (wins ? num(winSeconds / wins) : "-") << "</td><td>"
          << (seconds > 0 ? num(coins / seconds, 3) : "-") << "</td><td>" << num(campaignCoins, 0)
          << "</td></tr>\n";
    }
    o << "</table>\n";
    auto figure = [&o](const std::string& svg, const std::string& caption) {
        o << "<figure>\n" << svg << "<figcaption>" << escape(caption) << "</figcaption></figure>\n";
    };
    o << "<h2>Levels and guns</h2>\n";
    figure(plots.winRate, "The share of the seeds won, a cell a level and gun.");
    figure(plots.timeToWin, "The game seconds the runs that won took.");
    figure(plots.coinsPerSecond, "The coins paid over the game seconds played, all runs.");
    o << "<h2>The campaign</h2>\n";
    figure(plots.campaignCoins,
           "The coins each gun earns level after level, against what the guns cost.");
    o << "<h2>Deaths</h2>\n";
    for (const auto& [map, svg] : plots.deaths) figure(svg, "Where the runs on " + map + " died.");
    o << "</body></html>\n";
    return o.str();
}

}  // namespace horde::app
