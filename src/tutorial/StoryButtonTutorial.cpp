/*
 * A component on the story button polls each frame whether the hint is wanted and switches the
 * hand and the line together once that has held long enough. A press while the hint shows hides it
 * and marks the tutorial done, which makes Wanted() false from then on. No separate state is kept
 * for being shown: the hand's active flag is that state, and the bob tween runs only while it is
 * set.
 */
#include "tutorial/StoryButtonTutorial.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "story/data/StoryConfigService.h"
#include "story/repair/StoryComponent.h"
#include "story/repair/StoryTutorialController.h"
#include "story/screen/StoryScreen.h"
#include "ui/kit/ScreenKit.h"

namespace {
constexpr float kHandRest = 150, kHandBob = 35;
}

bool StoryButtonTutorial::Wanted() {
    StoryTutorialController* tut = StoryTutorialController::Instance();
    StoryScreen* screen = StoryScreen::Instance();
    if (!tut || !screen || tut->IsDoneTutClickStory()) return false;
    // Repair mode covers the home screen; without hammers the story has nothing to build.
    return !screen->repairMode() && StoryComponent::GetMaterial() > 0;
}

bool StoryButtonTutorial::showing() const {
    return hand && hand->activeSelf();
}

// Both directions go through here, so the endless bob is killed whenever the hand goes away.
void StoryButtonTutorial::Show(bool on) {
    if (hand) hand->SetActive(on);
    if (bubble) bubble->SetActive(on);
    if (!on || !hand) {
        world().tweens().Kill(bobTween_);
        return;
    }
    // The text is fetched on the first show rather than at build time. If the config service is
    // not there yet, the line stays empty and the next show tries again.
    if (line && line->text.empty())
        if (StoryConfigService* config = StoryConfigService::Instance())
            line->text = config->storyConfig().firstStoryTutorial;
    if (auto* rect = hand->Get<engine::ui::RectTransform>()) {
        // The previous bob may have been killed anywhere on its path, so the hand returns to its
        // rest height first. It then swings between 150 and 115, taking 0.45 s each way.
        rect->SetAnchoredPosition({0, kHandRest});
        bobTween_ = engine::ui::TweenAnchoredPosition(rect, {0, kHandRest - kHandBob}, 0.45f)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .id();
    }
}

void StoryButtonTutorial::OnFrame() {
    // Home with hammers enters the story by itself a few frames after it opens: the hand waits a
    // moment so it does not flash up before that.
    wantedFor_ = Wanted() ? wantedFor_ + engine::Time::deltaTime() : 0.0f;
    // A single frame in which Wanted() is false puts the count back to 0, so the 0.5 s must pass
    // without a break. Show runs only on a change, since calling it every frame would restart the
    // bob.
    const bool want = wantedFor_ >= ShowAfterSeconds;
    if (want != showing()) Show(want);
}

void StoryButtonTutorial::OnStoryButton() {
    // A press while no hand is up, for example within the first half second, does not count as
    // following the tutorial.
    if (!showing()) return;
    Show(false);
    if (StoryTutorialController* tut = StoryTutorialController::Instance()) tut->SetDoneTutClickStory();
}

StoryButtonTutorial* AddStoryButtonTutorial(engine::ui::Button* button) {
    using namespace engine;
    namespace pal = screen_kit::palette;
    if (!button) return nullptr;
    World::BuildScope scope;
    Object* o = &button->object();
    ui::Image* hand = screen_kit::Icon(o, "TutorialHand", "play", 110, {0, kHandRest}, pal::Cream);
    hand->raycastTarget = false;
    hand->object().SetLocalEulerAngles({0, 0, -90});
    // The line under the button's progress, clear of the play button to its left.
    ui::Image* bubble =
        ui::MakeImage(o, "TutorialLine", {520, 170}, {-190, -350}, pal::NightDeep.WithAlpha(0.92f));
    bubble->shape = ui::ImageShape::RoundedRect;
    bubble->cornerRadius = 36;
    bubble->outline = true;
    bubble->outlineColor = pal::Orange;
    bubble->outlineWidth = 5;
    bubble->raycastTarget = false;
    ui::Text* text = screen_kit::Label(&bubble->object(), "Text", "", 36, pal::Cream, {480, 150});
    text->bold = false;
    // The component sits on the button and not on the hand, so hiding the hand and the bubble does
    // not deactivate it and it can show them again.
    auto* tut = o->Add<StoryButtonTutorial>();
    tut->hand = &hand->object();
    tut->bubble = &bubble->object();
    tut->line = text;
    hand->object().SetActive(false);
    bubble->object().SetActive(false);
    screen_kit::OnClick(button, tut, &StoryButtonTutorial::OnStoryButton);
    return tut;
}
