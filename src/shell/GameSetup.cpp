#include "shell/GameSetup.h"

#include "engine/World.h"

void GameSetup::Install(engine::World& world, const GameOptions& options) {
    options_ = options;
    world.tweens().SetCapacity(1000);
}

const GameOptions& GameSetup::Options() { return options_; }
