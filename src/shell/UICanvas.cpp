/*
 * Shows and hides screens through their canvas group and active flag. A plain canvas is kept when
 * hidden, whereas a popup fades out and destroys its object, so it cannot be used after that.
 */
#include "shell/UICanvas.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/UIBuild.h"

void UICanvas::OnCreate() {
    Setup();
    // Setup runs first and may assign the group itself; one already set is kept.
    if (!canvasGroup) canvasGroup = Get<engine::ui::CanvasGroup>();
}

void UICanvas::Show() {
    if (canvasGroup) {
        canvasGroup->alpha = 1;
        canvasGroup->blocksRaycasts = true;
        canvasGroup->interactable = true;
    }
    object().SetActive(true);
}

void UICanvas::DestroyImmediately() {
    world().DestroyImmediate(&object());
}

void UICanvas::Hide() {
    if (canvasGroup) {
        canvasGroup->alpha = 0;
        canvasGroup->blocksRaycasts = false;
        canvasGroup->interactable = false;
    }
    object().SetActive(false);
}

void Popup::Show() {
    // Shown again while it fades out (a notice reopened from its own close action): keep it.
    if (hiding_) engine::tween::Kill(fadeTween_);
    hiding_ = false;
    UICanvas::Show();
    object().SetAsLastSibling();
    if (engine::Object* content = object().Child(1)) {
        // A scale tween left from an earlier Show would fight the new one.
        engine::tween::KillTarget(content);
        content->SetLocalScale(0.0f);
        engine::tween::Scale(content, 1.0f, kAnimTime).SetEase(engine::Ease::OutBack);
    }
}

void Popup::Hide() {
    if (hiding_) return;
    hiding_ = true;
    if (!canvasGroup) {
        DestroyImmediately();
        return;
    }
    // blocksRaycasts stays on during the fade, so touches do not reach the screen underneath.
    canvasGroup->interactable = false;
    // The object may be destroyed before the fade ends, so the callback holds a weak reference
    // instead of `this`.
    engine::Ref<Popup> self(this);
    fadeTween_ = engine::ui::Fade(canvasGroup, 0, kAnimTime)
                     .OnComplete([self] {
                         if (Popup* p = self.get()) p->DestroyImmediately();
                     })
                     .id();
}
