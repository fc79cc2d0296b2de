/*
 * Adds an entry animation and a funnel record to the base popup's show and hide; a hide already
 * under way returns early, so repeated closing taps record the step once.
 */
#include "ui/widgets/InfoPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/Constants.h"
#include "shell/ScreenTemplate.h"
#include "tracking/TrackingController.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

void InfoPanel::Show() {
    Popup::Show();
    if (animator) animator->Play("Show");
}

void InfoPanel::Hide() {
    if (IsHiding()) return;
    TrackingController::Funnel("FTUE", 8, "PlayActionDecor");
    Popup::Hide();
}
