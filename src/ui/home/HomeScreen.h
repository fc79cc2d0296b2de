// The home scene's canvas.
#pragma once

namespace engine {
class World;
}
class HomeUI;

// Builds the home canvas at the root of the scene being built and returns its screen.
HomeUI* BuildHomeScreen(engine::World& world);
