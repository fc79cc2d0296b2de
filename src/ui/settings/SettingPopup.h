// The settings popup: the music, sound and vibration switches, support mail, the version with the
// player's class, the device id, and during a level restart and back home. While it is open the
// board does not accept play.
#pragma once

#include <string>

#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"
#include "ui/widgets/CustomToggle.h"

class SettingPopup : public Popup {
  public:
    static constexpr const char* SubjectPrefix = "Stackle%20Feedback_id___";
    static constexpr const char* Body = "&body=Here%20is%20some%20thoughts";

    std::string supportMail = "support@hexstack.game";
    engine::Object* levelActions = nullptr;  // restart and home; shown only during a level

    void Show() override;
    void Hide() override;
    void Restart();
    void BackToHome();
    void OnClickSupport();

    // The support link for these device facts. Every inserted value is percent-encoded, so a model
    // name with spaces or '&' cannot break the link or add fields to it.
    static std::string SupportLink(const std::string& address, const std::string& deviceId,
                                   const std::string& model, const std::string& appVersion,
                                   const std::string& userType);
    // RFC 3986: letters, digits and "-._~" stay, every other byte becomes %XX.
    static std::string PercentEncode(const std::string& text);

  private:
    bool resumePlay_ = false;  // play was running when the popup opened
};

// One sound switch; exactly one of the three flags names the switch.
class SettingToggle : public CustomToggle {
  public:
    bool music = false;
    bool sfx = false;
    bool vibration = false;
    bool colourSymbols = false;  // the preference, not the audio service

    // Reads the switch from the audio service and shows it.
    void Setup();
    void Toggle() override;
    void OnEnable() override;
};

// "v" + app version (+ "b" + build number when the platform has one), then after 1 s the player's
// class is appended.
class VersionText : public engine::Component {
  public:
    void OnStart() override;

    // The text before the player's class is appended.
    static std::string BaseText(const std::string& appVersion, const std::string& buildNumber);

  private:
    engine::Routine CoAppendUserType();
};

// The device id for support. The screen shows it shortened; the copy button puts the whole id on
// the clipboard.
class DeviceIDText : public engine::Component {
  public:
    engine::ui::Text* copiedText = nullptr;  // flashes "Copied"; optional

    void OnEnable() override;
    void CopyToClipboard();

    // The first and last four characters around an ellipsis; short ids are shown whole.
    static std::string Shortened(const std::string& id);
};

namespace engine {
class Object;
}
engine::Object* BuildSettingPopup(engine::Object* parent, int sortOrder);
