/*
 * Runs a conversation from its first line to its finish callback. Setup must come before Show,
 * which starts the routine that types each line and waits for a tap or the pause. Taps only change
 * the shown length or the advance flag, and the routine picks both up on its next frame. The
 * routine's end and an early close both go through Hide, and the finished flag keeps the callback
 * to one call per Setup.
 */
#include "story/talk/ConversationPlayer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {
// Text returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;
}

const std::string& ConversationPlayer::Text() const {
    if (current_ < 0 || current_ >= static_cast<int>(lines_.size())) return kEmpty;
    return lines_[static_cast<std::size_t>(current_)].strContent;
}

void ConversationPlayer::Setup(std::vector<Conversation> lines, std::function<void()> onFinish) {
    lines_ = std::move(lines);
    onFinish_ = std::move(onFinish);
    finished_ = false;
    current_ = -1;
}

void ConversationPlayer::Show() {
    Popup::Show();
    if (skipButton) skipButton->SetActive(false);
    StartRoutine(CoPlay());
}

void ConversationPlayer::Hide() {
    if (IsHiding()) return;
    Popup::Hide();
    Finish();
}

void ConversationPlayer::Finish() {
    if (finished_) return;
    finished_ = true;
    // The callback is taken out of the member before it runs, so it may call Setup on this player
    // without its new callback being cleared.
    auto done = std::move(onFinish_);
    onFinish_ = nullptr;
    if (done) done();
}

void ConversationPlayer::OnClick(const PointerEvent&) {
    OnTap();
}

void ConversationPlayer::OnTap() {
    // Before the first line is shown there is nothing to complete or skip.
    if (IsHiding() || current_ < 0) return;
    if (!textComplete())
        shownChars_ = static_cast<int>(Text().size());
    else
        advance_ = true;
}

void ConversationPlayer::ShowLine(int index) {
    current_ = index;
    const Conversation& c = lines_[static_cast<std::size_t>(index)];
    bool left = c.localConversation == LocalConversation::left;
    PortraitArt* speaker = left ? leftPortrait : rightPortrait;
    PortraitArt* other = left ? rightPortrait : leftPortrait;
    if (speaker) {
        speaker->look = c.sprPeople;
        speaker->object().SetActive(true);
        speaker->color = Color::White();
    }
    if (other) other->object().SetActive(false);
    if (nameText) nameText->text = c.strName;
    if (nameLeft) {
        auto* rt = nameLeft->Get<ui::RectTransform>();
        if (rt) {
            rt->SetAnchors(left ? Vec2{0, 1} : Vec2{1, 1}, left ? Vec2{0, 1} : Vec2{1, 1});
            rt->SetAnchoredPosition({left ? 220.0f : -220.0f, 0});
        }
    }
    shownChars_ = c.useAnimShowText ? 0 : static_cast<int>(c.strContent.size());
    advance_ = false;
}

engine::Routine ConversationPlayer::CoPlay() {
    // Adds up over all lines, so the skip control's 2 s count from the start of the conversation.
    float opened = 0;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        ShowLine(i);
        float typed = 0, gap = 0;
        while (!advance_) {
            float dt = Time::unscaledDeltaTime();
            opened += dt;
            if (skipButton && opened >= SkipAfterSeconds && !skipButton->activeSelf())
                skipButton->SetActive(true);
            const std::string& text = Text();
            if (!textComplete()) {
                typed += dt * CharactersPerSecond;
                // The maximum keeps a tap's jump to the full text from being undone by the slower
                // typing count. At 45 per second, 0.1 s gives 4.5, so 4 bytes are shown.
                shownChars_ =
                    std::min(static_cast<int>(text.size()), std::max(shownChars_, static_cast<int>(typed)));
                // Never split a character of several bytes.
                while (shownChars_ < static_cast<int>(text.size()) &&
                       (static_cast<unsigned char>(text[static_cast<std::size_t>(shownChars_)]) & 0xC0) ==
                           0x80)
                    ++shownChars_;
            } else {
                gap += dt;
                if (gap >= GapSeconds) break;
            }
            if (contentText) contentText->text = text.substr(0, static_cast<std::size_t>(shownChars_));
            co_await NextFrame();
        }
    }
    // An empty list comes straight here, so its callback still runs.
    Hide();
}
