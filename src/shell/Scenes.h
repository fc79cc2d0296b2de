// The game's scenes: "Bootstrap", "Splash", "Loading" (the overlay), "Home" and "Game". Which
// scene carries which service is written down in docs/architecture.md.
#pragma once

namespace engine {
class World;
}

void RegisterScenes(engine::World& world);
