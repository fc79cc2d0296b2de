/*
 * Derives the scale between screen pixels and canvas units, and from it the canvas size, the root
 * frame and the conversions in both directions. Nothing is cached: each call reads the current
 * screen size, so a resize takes effect at the next query. An enabled scaler on the same object
 * takes precedence over the canvas's own factor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine::ui {

float Canvas::ScaleFactor() const {
    if (const CanvasScaler* s = object().Get<CanvasScaler>(); s && s->enabled()) return s->ScaleFactor();
    return scaleFactor > 0 ? scaleFactor : 1;
}

Vec2 Canvas::Size() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Affine2D Canvas::CanvasToScreen() const {
    float s = ScaleFactor();
    // The negative y scale and the height offset flip the axis: at scale 2 on a screen 1000 pixels
    // high, canvas point (10, 100) lands on pixel (20, 800).
    return Affine2D{s, 0, 0, -s, 0, static_cast<float>(Screen::height())};
}

RectFrame Canvas::RootFrame() const {
    return RectFrame{CanvasToScreen(), Size(), {0, 0}};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    float s = ScaleFactor();
    return {screen.x / s, (static_cast<float>(Screen::height()) - screen.y) / s};
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
    std::vector<Canvas*> out = world.FindObjectsOfType<Canvas>();
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

float CanvasScaler::MatchForAspect(float aspect) {
    constexpr float kPortrait = 9.0f / 20.0f, kLandscape = 2.0f;
    // Written as a negated test so that NaN is caught as well as zero and negative values, before
    // the logarithm.
    if (!(aspect > 0)) return 0;
    float t = (std::log(aspect) - std::log(kPortrait)) / (std::log(kLandscape) - std::log(kPortrait));
    return Clamp01(t);
}

float CanvasScaler::EffectiveMatch() const {
    if (!matchByAspect) return Clamp01(matchWidthOrHeight);
    return MatchForAspect(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
}

float CanvasScaler::ScaleFactor() const {
    if (mode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float logW = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    // With twice the reference width, the reference height and a match of 0.5, the logs are 1 and
    // 0, the blend is 0.5 and the factor about 1.41.
    return std::exp2(Lerp(logW, logH, EffectiveMatch()));
}

}  // namespace engine::ui
