// The in-house rewarded video: the creative plays (looping) into a texture while a countdown of
// `waitTime` seconds of real time runs; when it ends the reward is paid and the close and install
// buttons come. Frames are decoded off the main thread and taken at the view's own media time, which
// follows the runtime's clock. The back key closes it early, without the reward.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/inhouse/AdsViewKit.h"
#include "backend/ads/PliqAdsData.h"
#include "engine/platform/VideoDecoder.h"
#include "engine/time/Routine.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class PliqVideoAds : public UICanvas {
  public:
    backend::PliqAdsData adsData;
    std::unique_ptr<engine::VideoStream> videoPlayer;
    engine::ui::Image* videoImage = nullptr;  // shows renderTexture
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::Button* installBtn = nullptr;
    engine::ui::Text* countDownText = nullptr;
    engine::ui::Image* countDownCircle = nullptr;
    engine::TextureId renderTexture = 0;
    std::function<void()> onClose;
    std::function<void()> onUserEarnedReward;
    float eslapseTime = 0;
    float waitTime = 15;
    int width = 1920;  // the render texture's bounds (portrait templates swap them)
    int height = 1080;
    double mediaTime = 0;  // seconds of the video played

    // The view playing `adsData`'s video under `parent`; null (with the reason) when the video does
    // not open, so no broken view is ever shown.
    static PliqVideoAds* Create(engine::Object& parent, const inhouse_ads::AdsViewTemplate& layout,
                                const backend::PliqAdsData& adsData, std::function<void()> onUserEarnedReward,
                                std::function<void()> onClose, std::string* why);

    void OnClickAds();
    // Frees the texture, destroys the view, reports the close and runs `onClose` (once).
    void Close();
    bool Closed() const { return closed_; }
    bool Rewarded() const { return rewarded_; }
    // Frames shown so far.
    int FramesShown() const { return framesShown_; }

    // Before the countdown ends the back key closes the video without its reward.
    engine::ui::Button* CloseControl() override { return rewarded_ ? closeBtn : skipControl_; }
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    engine::Routine CoCountdown();

    engine::ui::Button* skipControl_ = nullptr;
    bool rewarded_ = false;
    bool closed_ = false;
    int framesShown_ = 0;
};
