// The story's procedural pictures: a chapter's room, its items before and after their repair (the
// shapes of the chapter asset; before the repair they are faded, tilted and dusty) and the
// speakers' portraits. Drawing space is the graphic's: canvas units, y down.
#pragma once

#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "story/data/ChapterAsset.h"

namespace story_art {

// An item colour as it looks before the repair: greyed, darkened, a little brown.
engine::Color Weathered(engine::Color c);
// Shapes laid into `box`, turned by `tilt` degrees about its centre, colours through `tint` (0
// keeps them, 1 weathers them fully), alpha multiplied by `alpha`.
void DrawShapes(engine::DrawList& list, const engine::Rect& box, const std::vector<ArtShape>& shapes,
                float tilt, float weather, float alpha);
// An item at `repaired` (0 before, 1 after, between while it unlocks).
void DrawItem(engine::DrawList& list, const engine::Rect& box, const ItemArt& art, float repaired,
              float alpha = 1);
// The room's walls, floor and backdrop filling `box`.
void DrawRoom(engine::DrawList& list, const engine::Rect& box, const RoomLook& room);
// The whole chapter in `box`: the room and every item, all before or all after the repair.
void DrawChapter(engine::DrawList& list, const engine::Rect& box, const ChapterAsset& chapter, bool repaired);
// A speaker's head and shoulders.
void DrawPortrait(engine::DrawList& list, const engine::Rect& box, const PeopleLook& look);

}  // namespace story_art

// One repair item on the story screen; the item's animator sets `repaired` and `alpha`.
class StoryItemArt : public engine::ui::Graphic {
  public:
    StoryItemArt() { raycastTarget = false; }
    const ItemArt* art = nullptr;
    float repaired = 0;
    float alpha = 1;
    void Populate(engine::DrawList& list, const engine::ui::GraphicContext& ctx) override;
};

// A room backdrop, or a whole chapter in miniature (the chapter list's and the win popup's
// pictures) when `withItems`.
class StoryRoomArt : public engine::ui::Graphic {
  public:
    StoryRoomArt() { raycastTarget = false; }
    const ChapterAsset* chapter = nullptr;
    bool withItems = false;
    bool repaired = false;
    float grey = 0;  // a locked chapter's picture fades to grey
    void Populate(engine::DrawList& list, const engine::ui::GraphicContext& ctx) override;
};

class PortraitArt : public engine::ui::Graphic {
  public:
    PortraitArt() { raycastTarget = false; }
    PeopleLook look;
    bool mirrored = false;
    void Populate(engine::DrawList& list, const engine::ui::GraphicContext& ctx) override;
};
