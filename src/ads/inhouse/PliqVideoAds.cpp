/*
 * Plays a video ad into a texture and pays a reward after a countdown. Create opens the stream,
 * makes the texture and builds the view; from then on two things run side by side: OnFrame moves
 * the picture on, and CoCountdown counts the seconds, reveals the buttons and calls
 * onUserEarnedReward. They share no clock variable, so a stalled picture does not hold up the
 * reward. Close can come from the close button or from the hidden skip control, and closed_ makes
 * it take effect once.
 */
#include "ads/inhouse/PliqVideoAds.h"

#include <cstdio>

#include "ads/inhouse/AdInhouseController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Textures.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "ui/kit/ScreenKit.h"

namespace ui = engine::ui;

PliqVideoAds* PliqVideoAds::Create(engine::Object& parent, const inhouse_ads::AdsViewTemplate& layout,
                                   const backend::PliqAdsData& adsData,
                                   std::function<void()> onUserEarnedReward, std::function<void()> onClose,
                                   std::string* why) {
    // The decoding bounds follow the template: 1920 by 1080 for landscape, 1080 by 1920 otherwise.
    int w = layout.landscape ? 1920 : 1080, h = layout.landscape ? 1080 : 1920;
    engine::VideoOptions options;
    options.maxWidth = w;
    options.maxHeight = h;
    // OnFrame lets mediaTime grow without wrapping it at the end of the clip, so repeating is left
    // to the stream.
    options.loop = true;
    std::unique_ptr<engine::VideoStream> stream =
        engine::VideoDecoder::Open(adsData.GetAdsPath(), options, why);
    // Both early returns come before any object is made; the stream is freed by its unique_ptr.
    if (!stream) return nullptr;
    const engine::VideoInfo& info = stream->Info();
    // Black until the first frame is decoded.
    std::vector<uint8_t> black(static_cast<std::size_t>(info.width) * info.height * 4, 0);
    // Bytes 3, 7, 11 and so on are the alpha of each four-byte pixel. Left at zero, the black
    // would be transparent instead of opaque.
    for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    // Sized from the stream's own info, not from the bounds above, because OnFrame uploads that
    // stream's frames into it.
    engine::TextureId texture = engine::Textures::Create(info.width, info.height, std::move(black));
    if (!texture) {
        if (why) *why = "the video's frames do not fit a texture";
        return nullptr;
    }
    engine::World::BuildScope scope(parent.world());
    engine::Object* root = inhouse_ads::MakeViewCanvas(parent, "PliqVideoAds", layout);
    ui::Image* picture = inhouse_ads::FittedPicture(
        root, "VideoImage", texture, {static_cast<float>(info.width), static_cast<float>(info.height)},
        layout.ReferenceResolution());
    auto* tap = picture->object().Add<ui::Button>();
    tap->pressedScale = 1;
    inhouse_ads::Countdown countdown = inhouse_ads::MakeCountdown(root);
    ui::Button* close = screen_kit::CloseButton(root);
    inhouse_ads::PlaceAtCountdown(close);
    ui::Button* install = screen_kit::TextButton(root, "InstallButton", "INSTALL", {560, 150}, {0, 0},
                                                 screen_kit::palette::Green);
    if (auto* rt = install->Get<ui::RectTransform>()) {
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->SetAnchoredPosition({0, 170});
    }
    // What the back key presses while the countdown runs: nothing to see or touch.
    ui::Image* skip = ui::MakeImage(root, "SkipControl", {0, 0}, {0, 0}, engine::Color::Clear());
    skip->raycastTarget = false;
    auto* skipControl = skip->object().Add<ui::Button>();

    auto* view = root->Add<PliqVideoAds>();
    view->adsData = adsData;
    view->videoPlayer = std::move(stream);
    view->videoImage = picture;
    view->closeBtn = close;
    view->closeButton = close;
    view->installBtn = install;
    view->countDownText = countdown.text;
    view->countDownCircle = countdown.circle;
    view->renderTexture = texture;
    view->onClose = std::move(onClose);
    view->onUserEarnedReward = std::move(onUserEarnedReward);
    view->width = w;
    view->height = h;
    view->skipControl_ = skipControl;
    engine::Ref<PliqVideoAds> self(view);
    // The picture and the install button do the same thing: both report a click and leave the view
    // open.
    for (ui::Button* b : {tap, install})
        b->onClick.Add([self] {
            if (self) self->OnClickAds();
        });
    // Both buttons run the same Close. Whether the reward was paid depends only on the countdown
    // having ended, not on which button was pressed.
    for (ui::Button* b : {close, skipControl})
        b->onClick.Add([self] {
            if (self) self->Close();
        });
    close->object().SetActive(false);
    install->object().SetActive(false);
    return view;
}

void PliqVideoAds::OnStart() {
    StartRoutine(CoCountdown());
}

void PliqVideoAds::OnFrame() {
    // After Close the stream and the texture are gone, so a frame that still arrives must not
    // touch them.
    if (!videoPlayer || closed_) return;
    // Unscaled time keeps the video at its normal speed when the game's time scale changes.
    mediaTime += engine::Time::unscaledDeltaTime();
    engine::VideoFrame frame;
    // The upload is tried only when the stream hands out a frame, and the frame is counted only
    // when the upload succeeds.
    if (videoPlayer->FrameAt(mediaTime, frame) && engine::Textures::Update(renderTexture, frame.rgba))
        ++framesShown_;
}

engine::Routine PliqVideoAds::CoCountdown() {
    closeBtn->object().SetActive(false);
    installBtn->object().SetActive(false);
    countDownCircle->object().parent()->SetActive(true);
    char text[32];
    // Time already in eslapseTime counts as served: starting at 5 of 15 leaves ten seconds.
    double start = engine::Time::realtimeSinceStartup() - eslapseTime;
    while (eslapseTime < waitTime) {
        // Prints 15 without decimals but keeps a fraction. A waitTime of 2.5 shows 2.5, 1.5, 0.5
        // and ends after three seconds, since the loop moves in whole seconds.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(waitTime - eslapseTime));
        countDownText->text = text;
        countDownCircle->fillAmount = 1 - eslapseTime / waitTime;
        // Each second counts from the start, so frame-sized overshoots never add up.
        double next = start + eslapseTime + 1;
        co_await engine::WaitRealtime(static_cast<float>(next - engine::Time::realtimeSinceStartup()));
        eslapseTime += 1;
    }
    countDownCircle->object().parent()->SetActive(false);
    closeBtn->object().SetActive(true);
    installBtn->object().SetActive(true);
    // Set before the callback, so code run by it already sees Rewarded() as true and gets the real
    // close button from CloseControl.
    rewarded_ = true;
    if (onUserEarnedReward) onUserEarnedReward();
}

void PliqVideoAds::OnClickAds() {
    if (AdInhouseController* c = AdInhouseController::Instance()) c->ReportClick(adsData);
}

void PliqVideoAds::Close() {
    if (closed_) return;
    closed_ = true;
    // The stream and texture are released at once instead of waiting for OnDestroy. Both members
    // are cleared, so OnDestroy finds nothing left to free.
    videoPlayer.reset();
    if (renderTexture) engine::Textures::Destroy(renderTexture);
    renderTexture = 0;
    world().Destroy(&object());
    if (AdInhouseController* c = AdInhouseController::Instance()) c->OnCLoseAd(adsData);
    if (onClose) onClose();
}

void PliqVideoAds::OnDestroy() {
    // Does the freeing for a view that is destroyed without Close, for example together with its
    // parent.
    videoPlayer.reset();
    if (renderTexture) engine::Textures::Destroy(renderTexture);
    renderTexture = 0;
}
