/*
 * Runs the settings popup and the small widgets that go with it. Opening the popup over a level
 * halts play, and closing it resumes only what it halted; restarting and going home pass through
 * an interstitial when there is an AdsController and run directly otherwise. Toggles read their
 * setting when enabled and write it back when flipped, while the text widgets show the version and
 * a shortened device id.
 */
#include "ui/settings/SettingPopup.h"

#include <cstdio>

#include "ads/AdsController.h"
#include "ads/UserTypeDefinition.h"
#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/EnergySystem.h"
#include "puzzle/board/GameController.h"
#include "puzzle/look/ColourSymbols.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"

namespace {

void RestartStage() {
    if (StageControl* stage = StageControl::Instance()) stage->ReStart();
}

void ShowRestartInterstitial() {
    if (AdsController* ads = AdsController::Instance())
        ads->ShowAdsInterstitial("RestartGame", RestartStage);
    else
        RestartStage();
}

}  // namespace

void SettingPopup::Show() {
    Popup::Show();
    GameController* game = GameController::Instance();
    if (levelActions) levelActions->SetActive(game != nullptr);
    if (game) {
        // The old value is kept with ||: a second Show finds isGamePlaying already false and would
        // otherwise forget that play has to resume.
        resumePlay_ = resumePlay_ || game->isGamePlaying;
        game->isGamePlaying = false;
    }
}

void SettingPopup::Hide() {
    if (IsHiding()) return;
    Popup::Hide();
    // Only play that this popup paused resumes: closing it over a finished level must not wake the board.
    if (GameController* game = GameController::Instance(); game && resumePlay_) game->isGamePlaying = true;
    resumePlay_ = false;
}

void SettingPopup::Restart() {
    EnergySystem* energy = EnergySystem::Instance();
    // With infinite energy the restart goes ahead at once. Otherwise, also when there is no
    // EnergySystem, the lose-life notice gets ShowRestartInterstitial as its callback; without a
    // UIController nothing happens.
    if (energy && energy->IsInfiniteAvailable()) {
        ShowRestartInterstitial();
        TrackingController::LevelEnd(false);
        return;
    }
    if (UIController* ui = UIController::Instance())
        ui->ShowNotiLoseLife(ShowRestartInterstitial, "RESTART", false);
}

void SettingPopup::BackToHome() {
    // The lambda captures nothing, so it doesn't depend on this popup still existing when it runs.
    // Data is saved before the stage is left.
    auto leave = [] {
        TrackingController::LevelQuit();
        if (GameController* game = GameController::Instance()) game->SaveCurrentData();
        if (StageControl* stage = StageControl::Instance()) stage->BackToHome();
    };
    if (AdsController* ads = AdsController::Instance())
        ads->ShowAdsInterstitial("BackToHome", leave);
    else
        leave();
}

std::string SettingPopup::PercentEncode(const std::string& text) {
    std::string out;
    // The unsigned type matters: as a negative signed char, byte 0xC3 would print as FFFFFFC3 and
    // be cut off by buf. Here it gives %C3, three characters plus the terminator.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Only the variable fields are encoded, so a model "A&B" becomes A%26B and can't end the subject
// early. address, SubjectPrefix and Body go in as they are and must already suit a link.
std::string SettingPopup::SupportLink(const std::string& address, const std::string& deviceId,
                                      const std::string& model, const std::string& appVersion,
                                      const std::string& userType) {
    return "mailto:" + address + "?subject=" + SubjectPrefix + PercentEncode(deviceId) + "__" +
           PercentEncode(model) + "__" + PercentEncode(appVersion) + "__Type:" + PercentEncode(userType) +
           Body;
}

void SettingPopup::OnClickSupport() {
    const engine::DeviceInfo& device = engine::Device::Info();
    std::string link = SupportLink(supportMail, device.deviceId, device.model, device.appVersion,
                                   UserTypeDefinition::GetUserType());
    if (!engine::UrlOpener::Get().Open(link)) engine::Log::Warning("support: no mail program took the link");
}

void SettingToggle::OnEnable() {
    Setup();
}

void SettingToggle::Setup() {
    // Colour symbols come first because they don't need the AudioController. Among the audio flags
    // the first one set wins, in the order music, sfx, vibration; Toggle has to keep the same
    // order.
    if (colourSymbols) {
        isOn = ColourSymbols::Enabled();
        ShowState();
        return;
    }
    AudioController* audio = AudioController::Instance();
    if (!audio) return;
    if (music)
        isOn = audio->Music();
    else if (sfx)
        isOn = audio->SFX();
    else if (vibration)
        isOn = audio->Vibration();
    ShowState();
}

void SettingToggle::Toggle() {
    CustomToggle::Toggle();
    if (colourSymbols) {
        ColourSymbols::SetEnabled(isOn);
        return;
    }
    AudioController* audio = AudioController::Instance();
    if (!audio) return;
    if (music)
        audio->Music(isOn);
    else if (sfx)
        audio->SFX(isOn);
    else if (vibration)
        audio->Vibration(isOn);
}

// Version 1.4.0 with build 27 gives "v1.4.0b27"; an empty build number gives "v1.4.0".
std::string VersionText::BaseText(const std::string& appVersion, const std::string& buildNumber) {
    return buildNumber.empty() ? "v" + appVersion : "v" + appVersion + "b" + buildNumber;
}

void VersionText::OnStart() {
    // The desktop and headless builds have no package version code, so the build number is absent.
    if (auto* text = Get<engine::ui::Text>()) text->text = BaseText(engine::Device::Info().appVersion, "");
    StartRoutine(CoAppendUserType());
}

// This appends, so it must run once for each time OnStart sets the base text. The wait is in real
// time, so a paused game doesn't hold it up.
engine::Routine VersionText::CoAppendUserType() {
    co_await engine::WaitRealtime(1.0f);
    if (auto* text = Get<engine::ui::Text>()) text->text += UserTypeDefinition::GetUserType();
}

std::string DeviceIDText::Shortened(const std::string& id) {
    // The short form has 11 characters, so cutting an id of more than 12 always saves some:
    // ABCDEFGHIJKLM becomes ABCD...JKLM.
    if (id.size() <= 12) return id;
    return id.substr(0, 4) + "..." + id.substr(id.size() - 4);
}

void DeviceIDText::OnEnable() {
    const std::string& id = engine::Device::Info().deviceId;
    if (auto* text = Get<engine::ui::Text>())
        text->text = "ID " + (id.empty() ? std::string("unknown") : Shortened(id));
}

void DeviceIDText::CopyToClipboard() {
    // The clipboard gets the full id, not the shortened one on display.
    engine::Clipboard::Get().SetText(engine::Device::Info().deviceId);
    if (copiedText) {
        // Shown at once, then fading over a second on real time (the game may be paused behind).
        copiedText->text = "Copied";
        // An earlier fade leaves alpha at 0, so it is set back before the new one starts.
        copiedText->color.a = 1;
        engine::ui::TweenAlpha(copiedText, 0, 1.0f).SetEase(engine::Ease::InQuad).SetUnscaled();
    }
}
