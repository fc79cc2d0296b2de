// A new room's introduction: its picture, title and line, tapped away.
#include "story/talk/StoryIntroPopup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

Object* BuildStoryIntroPopup(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "StoryIntroPopup", sortOrder, "A NEW ROOM");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.06f, 0.22f}, {0.94f, 0.78f});
    screen_kit::RibbonTitle(f.content);
    // With centre pivots the picture covers y from -260 to 440 and the title below it -375 to
    // -285, so a gap of 25 keeps them apart; changing either height or offset moves that gap.
    ui::RectTransform* pic =
        ui::MakeRect(f.content, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 700}, {0, 90});
    auto* art = pic->object().Add<StoryRoomArt>();
    art->withItems = true;
    ui::Text* title = screen_kit::Label(f.content, "RoomTitle", "", 64, pal::Ink, {800, 90}, {0, -330});
    // The anchors stretch this label over the content's full width, so -120 is a width taken off
    // the parent's, not a size of its own.
    ui::Text* line =
        screen_kit::Label(f.content, "Line", "", 40, pal::Muted, {-120, 130}, {0, 110}, {0, 0}, {1, 0});
    line->bold = false;
    screen_kit::Label(f.content, "Hint", "Tap to begin", 34, pal::Muted, {500, 50}, {0, 40}, {0.5f, 0},
                      {0.5f, 0});
    // Added once its parts exist, because Setup writes through these pointers and skips any that
    // are null, which would leave the empty texts given above.
    auto* popup = f.root->Add<StoryIntroPopup>();
    popup->picture = art;
    popup->title = title;
    popup->line = line;
    return f.root;
}
