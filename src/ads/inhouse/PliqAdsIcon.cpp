/*
 * Builds a small tappable picture ad and decides when it appears. Build makes the objects, OnStart
 * starts CoShow, and CoShow hides the icon, waits, then either asks the controller for a load or
 * has it show the held ad. The callback given to ShowAd fills adsData and shown_, which together
 * decide whether a tap counts. The component owns texture_ and frees it on replacement and on
 * destruction.
 */
#include "ads/inhouse/PliqAdsIcon.h"

#include <stdexcept>

#include "ads/inhouse/AdInhouseController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/render/Textures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"

namespace ui = engine::ui;

PliqAdsIcon* PliqAdsIcon::Build(engine::Object* parent, engine::Vec2 anchor, engine::Vec2 position,
                                float size) {
    engine::World::BuildScope scope(parent->world());
    ui::Image* background =
        ui::MakePanel(parent, "PliqAdsIcon", anchor, anchor, engine::Color::White(), {size, size}, position);
    background->shape = ui::ImageShape::RoundedRect;
    // The radii follow the size: at 190 units the background gets 41.8 and the picture inside it
    // 38.
    background->cornerRadius = size * 0.22f;
    background->outline = true;
    background->outlineColor = engine::Color::FromRGBA8(0xFDF6E3FF);
    background->outlineWidth = 6;
    ui::Image* picture =
        ui::MakePanel(&background->object(), "AdsImage", {0, 0}, {1, 1}, engine::Color::White(), {-12, -12});
    picture->shape = ui::ImageShape::RoundedRect;
    picture->cornerRadius = size * 0.2f;
    // The button sits on the background, so the picture lying over it must not catch the taps.
    picture->raycastTarget = false;
    auto* button = background->object().Add<ui::Button>();
    auto* icon = background->object().Add<PliqAdsIcon>();
    icon->adsImage = picture;
    icon->iconBackground = &background->object();
    // The handler holds a Ref and tests it, so a tap after the component is gone does nothing.
    engine::Ref<PliqAdsIcon> self(icon);
    button->onClick.Add([self] {
        if (self) self->OnClickAds();
    });
    return icon;
}

void PliqAdsIcon::OnStart() {
    StartRoutine(CoShow());
}

bool PliqAdsIcon::Showing() const {
    return shown_ && adsData.has_value();
}

engine::Routine PliqAdsIcon::CoShow() {
    // The component sits on the background, so the background is hidden by its scale (an inactive
    // object would stop this routine too).
    if (iconBackground) iconBackground->SetLocalScale(0.0f);
    co_await engine::WaitRealtime(static_cast<float>(delay));
    AdInhouseController* controller = AdInhouseController::Instance();
    if (!controller) co_return;
    // The routine does not loop: it asks for a load and ends, so this run never shows the icon it
    // requested.
    if (!controller->adsStore.GetIconAd()) {
        controller->LoadIconAd();
        co_return;
    }
    controller->ShowAd(backend::PliqAdsType::Icon, [this](const backend::PliqAdsData& data) {
        std::string why;
        engine::TextureId texture = engine::ImageDecoder::LoadTexture(data.GetAdsPath(), &why);
        // Throwing here, before any member changes, keeps the previous texture and adsData as they
        // were.
        if (!texture) throw std::runtime_error(why);
        if (texture_) engine::Textures::Destroy(texture_);
        texture_ = texture;
        adsData = data;
        adsImage->shape = ui::ImageShape::RoundedRect;
        adsImage->texture = texture;
        // When the ad is not available the scale stays 0 and Showing() is false, although the
        // texture is already held.
        shown_ = data.IsAdsAvaiable();
        if (iconBackground && shown_) iconBackground->SetLocalScale(1.0f);
    });
}

void PliqAdsIcon::OnClickAds() {
    if (!adsData || !Showing()) return;
    if (AdInhouseController* c = AdInhouseController::Instance()) c->ReportClick(*adsData);
}

void PliqAdsIcon::OnDestroy() {
    if (texture_) engine::Textures::Destroy(texture_);
    texture_ = 0;
}
