// The common shape of a screen template: a full-screen canvas root (with a canvas group and the
// screen component) whose first child is a dimmed backdrop and whose second child is the content
// panel (the part a popup scales in). Screens without their own art yet use it as it is.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace screens {

struct Frame {
    engine::Object* root = nullptr;
    engine::Object* backdrop = nullptr;
    engine::Object* content = nullptr;
};

// Builds the frame under `parent` with a title line at the top of the content panel.
Frame BuildFrame(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                 bool dimBackdrop = true);

template <typename T>
engine::Object* Make(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                     bool dimBackdrop = true) {
    engine::World::BuildScope scope;
    Frame f = BuildFrame(parent, name, sortOrder, title, dimBackdrop);
    f.root->Add<T>();
    return f.root;
}

}  // namespace screens
