/*
 * Flips a two-state switch and draws the matching sprite; the picture follows isOn only through
 * ShowState, so code that sets isOn directly must call it afterwards.
 */
#include "ui/widgets/CustomToggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void CustomToggle::OnCreate() {
    if (!image) image = Get<engine::ui::Image>();
}

void CustomToggle::Toggle() {
    isOn = !isOn;
    ShowState();
}

void CustomToggle::ShowState() {
    if (!image) return;
    image->shape = engine::ui::ImageShape::Icon;
    image->icon = isOn ? onSprite : offSprite;
    if (nativeSize.x > 0 && nativeSize.y > 0)
        if (auto* rt = image->rectTransform()) rt->SetSize(nativeSize);
}
