// The in-house icon ad: hidden at first, it asks for the held icon after `delay` seconds of real
// time and, when there is one, shows it (reporting the show) on its round background; without one
// it stays hidden and a new icon is loaded. A tap reports a click and opens the install link.
#pragma once

#include <optional>

#include "backend/ads/PliqAdsData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/time/Routine.h"

namespace engine {
class Object;
namespace ui {
class Image;
}
}  // namespace engine

class PliqAdsIcon : public engine::Component {
  public:
    std::optional<backend::PliqAdsData> adsData;
    engine::ui::Image* adsImage = nullptr;
    engine::Object* iconBackground = nullptr;
    int delay = 10;

    // An icon of `size` canvas units at `position` (from the parent's `anchor`).
    static PliqAdsIcon* Build(engine::Object* parent, engine::Vec2 anchor, engine::Vec2 position,
                              float size = 190);

    void OnClickAds();
    bool Showing() const;

    void OnStart() override;
    void OnDestroy() override;

  private:
    engine::Routine CoShow();
    engine::TextureId texture_ = 0;
    bool shown_ = false;
};
