/*
 * Shows a full-screen picture ad that can be closed only after a countdown. Create decodes the
 * picture, builds the view and wires its buttons; OnStart then runs CoCountdown, which swaps the
 * ring for the close button at the end. Close reports to the controller, destroys the view and
 * tells the caller through onClose. The texture belongs to the view once Create succeeds and is
 * freed in OnDestroy.
 */
#include "ads/inhouse/PliqInterstitialAds.h"

#include <cmath>

#include "ads/inhouse/AdInhouseController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/render/Textures.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/kit/ScreenKit.h"

namespace ui = engine::ui;

PliqInterstitialAds* PliqInterstitialAds::Create(engine::Object& parent,
                                                 const inhouse_ads::AdsViewTemplate& layout,
                                                 const backend::PliqAdsData& adsData,
                                                 std::function<void()> onClose, std::string* why) {
    // Decoding comes before any object is made, so a failure returns null with nothing to take
    // down.
    engine::TextureId texture = engine::ImageDecoder::LoadTexture(adsData.GetAdsPath(), why);
    if (!texture) return nullptr;
    engine::TextureInfo info = engine::Textures::Info(texture);
    engine::World::BuildScope scope(parent.world());
    engine::Object* root = inhouse_ads::MakeViewCanvas(parent, "PliqInterstitialAds", layout);
    engine::Vec2 frame = layout.ReferenceResolution();
    ui::Image* picture = inhouse_ads::FittedPicture(
        root, "AdsImage", texture, {static_cast<float>(info.width), static_cast<float>(info.height)}, frame);
    auto* tap = picture->object().Add<ui::Button>();
    // A pressed scale of 1 keeps the large picture from changing size under a finger.
    tap->pressedScale = 1;
    inhouse_ads::Countdown countdown = inhouse_ads::MakeCountdown(root);
    ui::Button* close = screen_kit::CloseButton(root);
    inhouse_ads::PlaceAtCountdown(close);

    auto* view = root->Add<PliqInterstitialAds>();
    view->adsData = adsData;
    view->adsImage = picture;
    view->closeBtn = close;
    view->closeButton = close;
    view->countDownText = countdown.text;
    view->countDownCircle = countdown.circle;
    view->onClose = std::move(onClose);
    view->texture_ = texture;
    engine::Ref<PliqInterstitialAds> self(view);
    tap->onClick.Add([self] {
        if (self) self->OnClickAds();
    });
    close->onClick.Add([self] {
        if (self) self->Close();
    });
    // Hidden here as well as in CoCountdown, so the button is not there before the routine first
    // runs.
    close->object().SetActive(false);
    return view;
}

void PliqInterstitialAds::OnStart() {
    StartRoutine(CoCountdown());
}

engine::Routine PliqInterstitialAds::CoCountdown() {
    closeBtn->object().SetActive(false);
    countDownCircle->object().parent()->SetActive(true);
    // The start is moved back by the time already counted: with eslapseTime at 2 and waitTime at
    // 5, only three more seconds are waited.
    double start = engine::Time::realtimeSinceStartup() - eslapseTime;
    while (eslapseTime < waitTime) {
        // With waitTime at 5 the text goes 5, 4, 3, 2, 1 while the ring's fill goes 1, 0.8, 0.6,
        // 0.4, 0.2.
        countDownText->text = std::to_string(static_cast<int>(std::floor(waitTime - eslapseTime)));
        countDownCircle->fillAmount = 1 - eslapseTime / waitTime;
        // Each second counts from the start, so frame-sized overshoots never add up.
        double next = start + eslapseTime + 1;
        // If the first wait ends at 1.02 seconds, the next one lasts 0.98, so the second tick is
        // still aimed at 2.
        co_await engine::WaitRealtime(static_cast<float>(next - engine::Time::realtimeSinceStartup()));
        eslapseTime += 1;
    }
    countDownCircle->object().parent()->SetActive(false);
    closeBtn->object().SetActive(true);
}

void PliqInterstitialAds::OnClickAds() {
    // A click leaves the view open and the countdown running.
    if (AdInhouseController* c = AdInhouseController::Instance()) c->ReportClick(adsData);
}

void PliqInterstitialAds::Close() {
    if (closed_) return;
    // Set before the calls below, so a close requested from inside them returns at once and
    // nothing is reported twice.
    closed_ = true;
    if (AdInhouseController* c = AdInhouseController::Instance()) c->OnCLoseAd(adsData);
    world().Destroy(&object());
    if (onClose) onClose();
}

void PliqInterstitialAds::OnDestroy() {
    if (texture_) engine::Textures::Destroy(texture_);
    texture_ = 0;
}
