/*
 * Turns holding the button into a flow of hammers. Press switches the chapter's repair on and
 * starts the vibration; Release undoes both and saves. The item does the spending, so this class
 * only reads the balance.
 */
#include "story/repair/BuildButton.h"

#include <algorithm>

#include "audio/AudioController.h"
#include "engine/ui/Image.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"

void BuildButton::OnEnable() {
    numOfMaterial = GetMaterial();
    if (fillImage) fillImage->fillAmount = 0;
    onHold = false;
}

void BuildButton::OnDisable() {
    Release();
}

void BuildButton::OnPointerDown(const engine::PointerEvent&) {
    Press();
}

void BuildButton::OnPointerUp(const engine::PointerEvent&) {
    Release();
}

void BuildButton::Press() {
    RepairController* chapter = storyLoad ? storyLoad->GetCurrentStory() : nullptr;
    if (!chapter) return;
    // The press still goes through on an empty balance: a current item then meets the zero in its
    // own frame step and starts the return home.
    if (GetMaterial() <= 0 && onEmptyPress) onEmptyPress();
    chapter->OnRepair(true);
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(AudioClipName::BeginFillDecor);
    onHold = true;
    if (!vibrating) {
        vibrating = true;
        RunInSlot(0, CoVibrate());
    }
}

void BuildButton::Release() {
    if (vibrating) {
        StopSlot(0);
        vibrating = false;
    }
    // Pointer up followed by OnDisable reaches here twice; the flag makes the stop and the save
    // happen once per hold.
    if (!onHold) return;
    onHold = false;
    if (RepairController* chapter = storyLoad ? storyLoad->GetCurrentStory() : nullptr)
        chapter->OnRepair(false);
    SaveData(this);
}

engine::Routine BuildButton::CoVibrate() {
    while (true) {
        co_await engine::Wait(PulseSeconds);
        ++pulses_;
        if (AudioController* audio = AudioController::Instance()) audio->Vibrate();
    }
}

void BuildButton::OnFrame() {
    int balance = GetMaterial();
    // With 40 hammers at OnEnable and 30 now, the fill is 10 / 40 = 0.25. A balance that grew
    // gives a negative share, clamped to 0.
    if (balance != numOfMaterial && numOfMaterial > 0 && fillImage)
        fillImage->fillAmount = std::clamp(float(numOfMaterial - balance) / numOfMaterial, 0.0f, 1.0f);
}
