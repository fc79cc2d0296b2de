// What the chapter list and the win popup show of a chapter: its texts before and after, the
// pictures (drawn from the chapter's own room, untouched or renovated) and the text colours.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "story/data/IDScene.h"

struct StoryInfor {
    IDScene id = static_cast<IDScene>(0);
    std::string title;  // the room's name
    std::string OldDes;
    std::string newDes;
    // The pictures are the chapter's room in its old and its new state.
    IDScene sprOld = static_cast<IDScene>(0);
    IDScene sprNew = static_cast<IDScene>(0);
    engine::Color titleColor = engine::Color::FromRGBA8(0x3B2F2FFF);
    engine::Color oldColor = engine::Color::FromRGBA8(0x8A7F72FF);
    engine::Color newColor = engine::Color::FromRGBA8(0x2E7D32FF);
};

struct StorySprite {
    IDScene id = static_cast<IDScene>(0);
    std::string iconWin;  // the win popup's caption
};
