// Wires the game into a fresh world: scene builders, dump sections and script commands, then the
// first scene. The app calls it once per world (and again after a headless restart).
#pragma once

#include <string>

namespace engine {
class World;
}

struct GameOptions {
    bool dev = false;        // developer controls on screen (--dev)
    std::string backendUrl;  // overrides the backend base address (--backend)
    bool headless = false;
};

class GameSetup {
  public:
    static void Install(engine::World& world, const GameOptions& options);
    static const GameOptions& Options();

  private:
    static inline GameOptions options_{};
};
