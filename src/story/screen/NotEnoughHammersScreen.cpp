// The not-enough-hammers popup: the hammers a repair lacks, Play and the close control.
#include "story/screen/StoryPopups.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Builds the frame first, fills its content, then puts the popup component on the root, so the
// caller can reach the component through the returned object.
Object* BuildNotEnoughHammersPopup(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "NotEnoughHammersPopup", sortOrder, "NOT ENOUGH");
    // The anchors are fractions of the parent: the content takes 0.1 to 0.9 of the width (80%) and
    // 0.34 to 0.66 of the height (32%), centred both ways.
    f.content->Get<ui::RectTransform>()->SetAnchors({0.1f, 0.34f}, {0.9f, 0.66f});
    screen_kit::RibbonTitle(f.content);
    screen_kit::Icon(f.content, "Hammers", "c_5", 170, {0, 110});
    ui::Text* text =
        screen_kit::Label(f.content, "Description", "You need more hammers. Win a level to earn them!", 42,
                          pal::Ink, {-100, 130}, {0, -40}, {0, 0.5f}, {1, 0.5f});
    text->bold = false;
    ui::Button* play = screen_kit::BottomButton(f.content, "PlayButton", "Play", {340, 130}, 100, pal::Green);
    auto* popup = f.root->Add<NotEnoughHammersPopup>();
    // The cast gives the target the same class as &Popup::Hide; Play below uses the derived
    // class's own handler.
    screen_kit::OnClick(screen_kit::CloseButton(f.content), static_cast<Popup*>(popup), &Popup::Hide);
    screen_kit::OnClick(play, popup, &NotEnoughHammersPopup::OnContinue);
    return f.root;
}
