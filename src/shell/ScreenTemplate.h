// The common shape of a screen template: a full-screen canvas root (with a canvas group and the
// screen component) whose first child is a dimmed backdrop and whose second child is the content
// panel (the part a popup scales in). Screens without their own art yet use it as it is.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "shell/UICanvas.h"

namespace screens {

struct Frame {
    engine::Object* root = nullptr;
    engine::Object* backdrop = nullptr;
    engine::Object* content = nullptr;
};

// Builds the frame under `parent` with a title line at the top of the content panel.
Frame BuildFrame(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                 bool dimBackdrop = true);

// A close button at the top-right corner of the content panel that hides `screen`; it becomes the
// screen's close control.
void AddCloseButton(const Frame& frame, UICanvas* screen);

// A screen on the common frame, with a close button so it never holds the player.
template <typename T>
engine::Object* Make(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                     bool dimBackdrop = true) {
    engine::World::BuildScope scope;
    Frame f = BuildFrame(parent, name, sortOrder, title, dimBackdrop);
    AddCloseButton(f, f.root->Add<T>());
    return f.root;
}

}  // namespace screens
