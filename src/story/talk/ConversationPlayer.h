// Plays a list of conversation lines: one speaker at a time, standing on their side, the text typing
// itself out (a tap shows it whole, the next tap moves on), the next line 1.5 s after a text is
// whole, a skip control from 2 s on. Hiding it (the last line, skip, the back key) calls the finish
// callback once.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/Pointer.h"
#include "shell/UICanvas.h"
#include "story/data/ScriptableConversation.h"

namespace engine::ui {
class Text;
}
class PortraitArt;

class ConversationPlayer : public Popup, public engine::PointerHandler {
  public:
    static constexpr float GapSeconds = 1.5f;
    static constexpr float SkipAfterSeconds = 2.0f;
    static constexpr float CharactersPerSecond = 45.0f;

    PortraitArt* leftPortrait = nullptr;
    PortraitArt* rightPortrait = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* contentText = nullptr;
    engine::Object* nameLeft = nullptr;  // the name plate's two places
    engine::Object* skipButton = nullptr;

    void Setup(std::vector<Conversation> lines, std::function<void()> onFinish);
    void Show() override;
    void Hide() override;
    // A tap anywhere: the whole text, or the next line.
    void OnTap();
    void OnClick(const engine::PointerEvent& e) override;

    int current() const { return current_; }
    bool textComplete() const { return shownChars_ >= static_cast<int>(Text().size()); }
    const std::vector<Conversation>& lines() const { return lines_; }

  private:
    engine::Routine CoPlay();
    const std::string& Text() const;
    void ShowLine(int index);
    void Finish();

    std::vector<Conversation> lines_;
    std::function<void()> onFinish_;
    int current_ = -1;
    int shownChars_ = 0;
    bool advance_ = false;
    bool finished_ = false;
};

namespace engine {
class Object;
}
// The conversation player's screen under `parent` (the scene root when null).
engine::Object* BuildConversationPlayer(engine::Object* parent, int sortOrder);
