#include "shell/GameSetup.h"

#include "engine/World.h"
#include "shell/Scenes.h"

void GameSetup::Install(engine::World& world, const GameOptions& options) {
    options_ = options;
    world.tweens().SetCapacity(1000);
    RegisterScenes(world);
    world.scenes().Load("Bootstrap");
}

const GameOptions& GameSetup::Options() { return options_; }
