// The in-house interstitial: the full-screen picture with a countdown ring; the close button comes
// when `waitTime` seconds of real time have passed (the runtime's clock, so a test steps it). A tap
// on the picture reports a click and opens the install link; the back key presses the close button
// once it is there.
#pragma once

#include <functional>
#include <string>

#include "ads/inhouse/AdsViewKit.h"
#include "backend/ads/PliqAdsData.h"
#include "engine/time/Routine.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class PliqInterstitialAds : public UICanvas {
  public:
    backend::PliqAdsData adsData;
    engine::ui::Image* adsImage = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::Text* countDownText = nullptr;
    engine::ui::Image* countDownCircle = nullptr;
    bool shouldUpdateAdsStatus = false;  // carried, not used
    float eslapseTime = 0;
    float waitTime = 5;
    std::function<void()> onClose;

    // The view of `adsData` under `parent`, laid out by `layout`; null (with the reason) when its
    // picture does not load, so no broken view is ever shown.
    static PliqInterstitialAds* Create(engine::Object& parent, const inhouse_ads::AdsViewTemplate& layout,
                                       const backend::PliqAdsData& adsData, std::function<void()> onClose,
                                       std::string* why);

    void OnClickAds();
    // Reports the close, destroys the view and runs `onClose` (once).
    void Close();
    bool Closed() const { return closed_; }

    engine::ui::Button* CloseControl() override { return closeBtn; }
    void OnStart() override;
    void OnDestroy() override;

  private:
    engine::Routine CoCountdown();

    engine::TextureId texture_ = 0;
    bool closed_ = false;
};
