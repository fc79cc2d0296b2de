// What the in-house ad views share: their templates (portrait and landscape layouts), the canvas a
// view lives on, a picture fitted into its frame, and the countdown circle.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace inhouse_ads {

// A view's layout: the canvas's reference resolution follows the orientation it is made for.
struct AdsViewTemplate {
    bool landscape = false;
    int sortOrder = 1800;  // above every screen, the loading overlay and the no-video text

    engine::Vec2 ReferenceResolution() const {
        return landscape ? engine::Vec2{1920, 1080} : engine::Vec2{1080, 1920};
    }
};

// A canvas at the template's sort order under `parent`, with a canvas group and a black backdrop
// (child 0, "Backdrop") that takes every press so nothing under the ad is touched.
engine::Object* MakeViewCanvas(engine::Object& parent, const std::string& name,
                               const AdsViewTemplate& layout);

// An image showing `texture` as large as fits `frame` (canvas units) with its aspect kept.
engine::ui::Image* FittedPicture(engine::Object* parent, const std::string& name, engine::TextureId texture,
                                 engine::Vec2 textureSize, engine::Vec2 frame);

// The countdown: a radial-filled ring with the seconds left in it, in the top-right corner where
// the close button comes when it ends.
struct Countdown {
    engine::Object* root = nullptr;
    engine::ui::Image* circle = nullptr;  // fillAmount 1 .. 0
    engine::ui::Text* text = nullptr;
};
Countdown MakeCountdown(engine::Object* parent);
// Moves a close button to where the countdown stands (inside the screen's corner).
void PlaceAtCountdown(engine::ui::Button* close);

}  // namespace inhouse_ads
