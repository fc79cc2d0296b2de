/*
 * Shows and hides the booster hint, reusing one object. The fade started by Hide may still be
 * running when Show is called again, so shown_ and fade_ together decide whether the tab may be
 * put away.
 */
#include "ui/hud/BoosterInstructionTab.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/boosters/Booster.h"

void BoosterInstructionTab::Show(const BoosterInfo& info) {
    // Stops a fade left over from Hide, which would go on dimming the tab that is now being shown.
    world().tweens().Kill(fade_);
    shown_ = true;
    if (instructionText) instructionText->text = info.description;
    if (headerText) headerText->text = info.bName;
    if (icon) {
        icon->shape = engine::ui::ImageShape::Icon;
        icon->icon = info.id;
    }
    Popup::Show();
    // The board under it stays playable: the hint itself takes no presses.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
}

void BoosterInstructionTab::Hide() {
    // A repeated Hide must not start a second fade.
    if (!shown_) return;
    shown_ = false;
    if (!canvasGroup) {
        object().SetActive(false);
        return;
    }
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    engine::Ref<BoosterInstructionTab> self(this);
    fade_ = engine::ui::Fade(canvasGroup, 0, kAnimTime)
                .OnComplete([self] {
                    // Checks shown_ again when the fade ends, so a tab reopened in the meantime is
                    // not switched off.
                    if (BoosterInstructionTab* tab = self.get(); tab && !tab->shown_)
                        tab->object().SetActive(false);
                })
                .id();
}
