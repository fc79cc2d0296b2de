/*
 * Turns the report's win rates into a PNG of fixed size. DrawDifficultyChart first gets what can
 * fail, the fonts, the renderer and a list of levels, and returns early with `error` when one is
 * missing. It then records the whole picture into one draw list, back to front: background, grid,
 * axes, titles, then lines, marks and legend. Pixels are made only at the end, when the renderer
 * takes the finished list and saves it.
 */
#include "app/bot/DifficultyChart.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/OffscreenRenderer.h"

namespace hexstack::bot {

namespace {

using engine::Color;
using engine::Rect;
using engine::TextAnchor;
using engine::Vec2;

constexpr int kWidth = 1400, kHeight = 700;
// The margins leave a plot of 1400 - 110 - 40 = 1250 by 700 - 90 - 110 = 500 pixels, so 10 % of
// win rate is 50 pixels high.
constexpr float kLeft = 110, kRight = 40, kTop = 90, kBottom = 110;

// One colour per policy, told apart by their marks too (filled circle, square, diamond).
Color PolicyColor(const std::string& policy) {
    if (policy == "greedy") return Color(0.13f, 0.42f, 0.80f, 1);
    if (policy == "lookahead") return Color(0.10f, 0.62f, 0.32f, 1);
    // Any other name gets orange here and the diamond in Mark; the two functions must test the
    // same names to keep colour and shape paired.
    return Color(0.85f, 0.40f, 0.10f, 1);
}

void Mark(engine::DrawList& list, const std::string& policy, Vec2 at, float r, Color color) {
    if (policy == "greedy") {
        list.Circle(at, r, color);
    } else if (policy == "lookahead") {
        list.FillRect(Rect{at.x - r, at.y - r, 2 * r, 2 * r}, color);
    } else {
        // The corners reach 1.3 r so that the diamond looks as big as the circle: its area is 3.38
        // r², the circle's about 3.14 r².
        std::vector<Vec2> diamond{{at.x, at.y - r * 1.3f},
                                  {at.x + r * 1.3f, at.y},
                                  {at.x, at.y + r * 1.3f},
                                  {at.x - r * 1.3f, at.y}};
        list.ConvexPolygon(diamond, color);
    }
}

void Text(engine::DrawList& list, const std::string& text, int size, bool bold, Rect box, TextAnchor anchor,
          Color color) {
    engine::Fonts::Draw(list, engine::Fonts::Layout(text, size, bold), box, anchor, color);
}

}  // namespace

bool DrawDifficultyChart(const nlohmann::ordered_json& report, const std::string& path, std::string* error) {
    std::shared_ptr<platform::TtfRasterizer> fonts = platform::TtfRasterizer::CreateDefault(error);
    if (!fonts) return false;
    engine::Fonts::SetRasterizer(fonts);
    // Clears the process-wide rasterizer on every return below, early ones included. It leaves
    // none set instead of putting back an earlier one.
    struct Restore {
        ~Restore() { engine::Fonts::SetRasterizer(nullptr); }
    } restore;
    auto renderer = platform::OffscreenRenderer::Create(kWidth, kHeight, error);
    if (!renderer) return false;

    // A report without the key reads as an empty list and ends in the error below, so front() and
    // back() always have an element.
    std::vector<int> levels = report.value("levels", std::vector<int>{});
    if (levels.empty()) {
        if (error) *error = "the report has no levels";
        return false;
    }
    const int first = levels.front(), last = levels.back();
    const float plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Levels 1 to 50 spread from x = 110 to x = 1360. A single level would divide by zero, so it
    // goes to the middle, x = 735. The ends are the first and last entries, not the minimum and
    // maximum, so the list has to be in order.
    auto X = [&](int level) {
        return last == first
                   ? kLeft + plotW / 2
                   : kLeft + plotW * static_cast<float>(level - first) / static_cast<float>(last - first);
    };
    // Screen y grows downwards, hence 1 - rate: a rate of 1 lies at 90, 0.75 at 215 and 0 at 590.
    // The rate is a fraction, not a percentage.
    auto Y = [&](double rate) { return kTop + plotH * static_cast<float>(1.0 - rate); };

    engine::DrawList list;
    const Color ink(0.12f, 0.12f, 0.14f, 1), grid(0.86f, 0.87f, 0.90f, 1), faint(0.45f, 0.46f, 0.50f, 1);
    list.FillRect(Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, Color::White());

    // Grid and the win-rate axis: every 10 %, labelled every 20 %.
    for (int p = 0; p <= 100; p += 10) {
        const float y = Y(p / 100.0);
        // The lines at 0, 50 and 100 % are thicker and darker than the others.
        list.Line({kLeft, y}, {kLeft + plotW, y}, p % 50 == 0 ? 2.0f : 1.0f, p % 50 == 0 ? faint : grid);
        if (p % 20 == 0)
            Text(list, std::to_string(p) + " %", 20, false, Rect{0, y - 14, kLeft - 14, 28},
                 TextAnchor::MiddleRight, ink);
    }
    // The level axis: a tick per level, labelled at 1 and every fifth.
    for (int level : levels) {
        const float x = X(level);
        // The first level is labelled even off the step of five: levels 11 to 20 show 11, 15 and
        // 20.
        const bool labelled = level == first || level % 5 == 0;
        if (level % 10 == 0) list.Line({x, kTop}, {x, kTop + plotH}, 1.0f, grid);
        list.Line({x, kTop + plotH}, {x, kTop + plotH + (labelled ? 10.0f : 5.0f)}, 2.0f, ink);
        if (labelled)
            Text(list, std::to_string(level), 20, false, Rect{x - 30, kTop + plotH + 12, 60, 28},
                 TextAnchor::UpperCenter, ink);
    }
    list.Line({kLeft, kTop}, {kLeft, kTop + plotH}, 2.0f, ink);
    list.Line({kLeft, kTop + plotH}, {kLeft + plotW, kTop + plotH}, 2.0f, ink);
    Text(list, "level", 22, true, Rect{kLeft, kTop + plotH + 44, plotW, 30}, TextAnchor::UpperCenter, ink);
    Text(list, "win rate", 22, true, Rect{8, kTop - 44, 200, 30}, TextAnchor::MiddleLeft, ink);
    Text(list, "Bot win rate per level", 28, true, Rect{kLeft, 10, plotW, 40}, TextAnchor::MiddleCenter, ink);

    // One line per policy, and its legend entry.
    const auto& policies = report["policy"];
    float legendX = kLeft + 10;
    for (auto it = policies.begin(); it != policies.end(); ++it) {
        const std::string name = it.key();
        const Color color = PolicyColor(name);
        std::vector<Vec2> points;
        for (const auto& row : it.value()["levels"])
            points.push_back({X(row["level"]), Y(row["winRate"].get<double>())});
        // A line needs two points; a policy with one level shows just its mark. Marks come after
        // the line so that they lie on top of it.
        if (points.size() > 1) list.Polyline(points, 3.0f, color);
        for (Vec2 p : points) Mark(list, name, p, 5.0f, color);
        const float y = kTop + plotH + 86;
        list.Line({legendX, y}, {legendX + 40, y}, 3.0f, color);
        Mark(list, name, {legendX + 20, y}, 6.0f, color);
        // Each policy's seeds a level (the games of its first level).
        const auto& rows = it.value()["levels"];
        const int games = rows.empty() ? 0 : rows.front().value("games", 0);
        const std::string entry = name + " (" + std::to_string(games) + " seeds)";
        Text(list, entry, 22, false, Rect{legendX + 50, y - 15, 400, 30}, TextAnchor::MiddleLeft, ink);
        // The text starts 50 to the right of legendX, so this leaves 50 free before the next
        // entry. The width must be measured at the size drawn above, 22.
        legendX += 60 + engine::Fonts::MeasureWidth(entry, 22) + 40;
    }
    Text(list, "hexstack bot", 16, false, Rect{kWidth - 260.0f, kHeight - 30.0f, 250, 24},
         TextAnchor::MiddleRight, faint);

    if (!renderer->Render(list, Color::White(), error)) return false;
    return renderer->SavePng(path, error);
}

}  // namespace hexstack::bot
