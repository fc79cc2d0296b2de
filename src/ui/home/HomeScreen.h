// The home scene's canvas.
#pragma once

namespace engine {
class Object;
}

// Builds the home canvas (its HomeUI on the root) under `parent` (null: the root of the scene being
// built) and returns the root.
engine::Object* BuildHomeUI(engine::Object* parent, int sortOrder);
