/*
 * Carries a reward from Setup to its callback. Setup picks the items screen by item count and
 * fills its hidden slots, then starts the chest shaking or, for type 0, goes straight to
 * ShowItems. A tap on the chest starts CoOpen, which waits and then calls ShowItems too; showing
 * the screen runs its OnEnable, which reveals the slots. OnClickHide ends it all by fading,
 * destroying the screen and running the callback. The later steps rely on the screen index, items
 * and callback that Setup stores, so Setup comes first.
 */
#include "progress/rewards/RewardUI.h"

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/Constants.h"

std::string RewardUIElement::ValueText(const ItemValue& item) {
    std::string text = std::to_string(item.number);
    if (item.id == Constants::Item::INFINITE_LIFE) text += " mins";
    return text;
}

void RewardUIScreen::Fill(const std::vector<ItemValue>& list) {
    filled_ = 0;
    for (std::size_t i = 0; i < rewardUIElement.size(); ++i) {
        RewardUIElement* slot = rewardUIElement[i];
        if (!slot) continue;
        // Items beyond the last slot are dropped here. Slots beyond the last item keep their old
        // content but stay hidden, as CoShowSlots stops at filled_.
        if (i < list.size()) {
            if (slot->itemSprite) {
                slot->itemSprite->shape = engine::ui::ImageShape::Icon;
                slot->itemSprite->icon = list[i].id;
            }
            if (slot->value) slot->value->text = RewardUIElement::ValueText(list[i]);
            ++filled_;
        }
        slot->object().SetActive(false);
    }
}

// Fill must have run before the screen is activated, because the routine started here reads
// filled_.
void RewardUIScreen::OnEnable() {
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(AudioClipName::RewardPopup);
    StartRoutine(CoShowSlots());
}

engine::Routine RewardUIScreen::CoShowSlots() {
    for (int i = 0; i < filled_ && i < static_cast<int>(rewardUIElement.size()); ++i) {
        // The first slot appears without delay; the sixth starts after about 0.5 s.
        if (i > 0) co_await engine::Wait(0.1f);
        RewardUIElement* slot = rewardUIElement[static_cast<std::size_t>(i)];
        if (!slot) continue;
        slot->object().SetActive(true);
        // Set to zero before the tween so that the slot grows from nothing, also on a replay,
        // where it was left at full size.
        slot->object().SetLocalScale(0.0f);
        engine::tween::Scale(&slot->object(), 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
    }
}

std::string RewardUI::ChestIcon(int type) {
    std::string name = "chest_" + std::to_string(type);
    // With no art for type 5, (5 - 1) % 3 + 1 gives "chest_2". Zero and negative types fall back
    // to "chest_1".
    if (engine::ui::Icons::Has(name)) return name;
    // Types without their own art borrow one of the three chests.
    return "chest_" + std::to_string((type > 0 ? type - 1 : 0) % 3 + 1);
}

int RewardUI::ScreenIndexFor(std::size_t count) const {
    // -1 makes ShowItems close the screen instead of showing one. Otherwise, with six screens, 4
    // items give index 3 and 9 items give 5.
    if (count == 0 || _screens.empty()) return -1;
    return static_cast<int>(std::min(count, _screens.size())) - 1;
}

void RewardUI::Setup(int type, std::vector<ItemValue> list, std::function<void()> done) {
    typeChest = type;
    items = std::move(list);
    onComplete = std::move(done);
    IsOnAnimated = false;
    closing_ = false;
    if (canvasGroup) canvasGroup->alpha = 1;
    // Counts `items`, since `list` has been moved from by now.
    screen_ = ScreenIndexFor(items.size());
    if (items.size() > _screens.size())
        engine::Log::Warning("RewardUI: " + std::to_string(items.size()) +
                             " items, the largest screen shows " + std::to_string(_screens.size()));
    if (screen_ >= 0) _screens[static_cast<std::size_t>(screen_)]->Fill(items);
    // With type 0 and no items, ShowItems closes the screen from inside this call, so the callback
    // and closing_ must be set before this point. Without a canvas group the screen is even
    // destroyed before Setup returns.
    if (typeChest != 0) {
        if (states) states->SetState(ChestState);
        if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(AudioClipName::OpenChest);
        if (chestSkin) chestSkin->icon = ChestIcon(typeChest);
        if (_chest) _chest->Play("shake");
    } else {
        ShowItems();
    }
}

void RewardUI::ShowItems() {
    if (!states) return;
    if (screen_ < 0) {
        // Nothing to show: a screen without items would have nothing to press, so it closes (and
        // runs its callback) at once.
        engine::Log::Warning("RewardUI: no items to show; closing");
        for (engine::Object* child : states->object().Children()) child->SetActive(false);
        OnClickHide();
        return;
    }
    int state = screen_ + 1;
    if (states->CurrentIndex() == state) {
        // Shown again with new items: replay the slots.
        engine::Object* screen = states->CurrentState();
        screen->SetActive(false);
        screen->SetActive(true);
    } else {
        states->SetState(state);
    }
}

void RewardUI::OnClickShow() {
    if (AudioController* audio = AudioController::Instance()) audio->Vibrate();
    // IsOnAnimated stays set until the next Setup, so later taps still vibrate but cannot start a
    // second opening.
    if (IsOnAnimated || typeChest == 0) return;
    IsOnAnimated = true;
    ++openCount_;
    StartRoutine(CoOpen());
}

engine::Routine RewardUI::CoOpen() {
    if (_chest) _chest->Play("open");
    co_await engine::Wait(OpenSeconds);
    ShowItems();
}

engine::ui::Button* RewardUI::CloseControl() {
    engine::Object* current = states ? states->CurrentState() : nullptr;
    if (!current) return nullptr;
    // Both names must match those given in BuildRewardUI and ItemsScreen; a mismatch returns null.
    const char* name = states->CurrentIndex() == ChestState ? "ChestButton" : "CollectButton";
    engine::Object* found = current->Find(name);
    return found ? found->Get<engine::ui::Button>() : nullptr;
}

void RewardUI::OnClickHide() {
    // Ignores further calls during the fade, so the callback runs at most once per Setup.
    if (closing_) return;
    closing_ = true;
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(AudioClipName::ButtonClick);
    // The fade ends later, when the screen may already be gone, so the lambda checks a Ref rather
    // than holding a bare `this`.
    engine::Ref<RewardUI> self(this);
    auto finish = [self] {
        RewardUI* screen = self.get();
        if (!screen) return;
        // Moved into a local because destroying the screen also destroys its onComplete member.
        auto done = std::move(screen->onComplete);
        screen->onComplete = nullptr;
        // Gone before the callback runs, so a callback that opens the next reward gets a fresh screen.
        screen->DestroyImmediately();
        if (done) done();
    };
    if (canvasGroup) {
        canvasGroup->interactable = false;
        engine::ui::Fade(canvasGroup, 0, 0.25f).OnComplete(finish);
    } else {
        finish();
    }
}
