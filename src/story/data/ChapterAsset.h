// A chapter's scene asset, "Stories/Scene1" ... : the room, its repair items in build order with
// their art before and after, the speakers and their conversations, the chapter list's texts and
// the win caption. Authored content, drawn procedurally (story/art).
//
// Art is a list of shapes in the item's own square-ish space: x across its width and y down its
// height, both 0 to 1. A shape is a JSON array: its kind, its numbers, then one or two colours
// (top and bottom of a gradient):
//   ["rect", x, y, w, h, C1, C2?]      ["round", x, y, w, h, radius, C1, C2?]
//   ["circle", cx, cy, r, C1, C2?]     ["ellipse", cx, cy, rx, ry, C1, C2?]
//   ["poly", x0, y0, x1, y1, ..., C1, C2?] (convex)   ["line", x0, y0, x1, y1, width, C1]
// A circle's radius is a fraction of the item's smaller side; a rounded corner's too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "puzzle/levels/ColorData.h"  // ParseHexColor
#include "story/data/IDScene.h"
#include "story/data/ScriptableConversation.h"
#include "story/data/StoryInfor.h"

struct ArtShape {
    enum class Kind { Rect, Round, Circle, Ellipse, Poly, Line };
    Kind kind = Kind::Rect;
    std::vector<float> v;  // the numbers as written
    engine::Color top = engine::Color::White();
    engine::Color bottom = engine::Color::White();
};

struct ItemArt {
    std::vector<ArtShape> shapes;     // both states; faded, tilted and dusty before the repair
    std::vector<ArtShape> oldShapes;  // only before (cracks, cobwebs, loose planks)
    std::vector<ArtShape> newShapes;  // only after (flowers, a shine, a flame)
    float oldTilt = 0;                // degrees the whole item leans before its repair
};

enum class RepairKind { Plain, Fire, People, Final };

struct ChapterItem {
    std::string name;
    RepairKind kind = RepairKind::Plain;
    engine::Rect rect;    // in the room: fractions of its width and height, y down
    engine::Vec2 button;  // the item's build button, in the same fractions
    std::vector<int> displayRepairConditions;
    ItemArt art;
};

struct RoomLook {
    engine::Color wallTop, wallBottom, floorTop, floorBottom;
    float horizon = 0.62f;           // where the floor begins, a fraction of the room's height
    std::vector<ArtShape> backdrop;  // in the room's own 0..1 space
};

struct ChapterAsset {
    IDScene id = static_cast<IDScene>(0);
    std::string title;
    RoomLook room;
    std::vector<ChapterItem> items;
    ScriptableConversation dataConversation;
    StoryInfor infor;
    StorySprite sprite;

    // Throws std::invalid_argument naming what is wrong.
    static ChapterAsset Parse(const std::string& text);
    // The chapter's asset from the content (kept after the first read for this content folder);
    // null with the reason in `error` when it is missing or unreadable.
    static const ChapterAsset* Get(IDScene id, std::string* error = nullptr);
    static void ClearCache();
};
