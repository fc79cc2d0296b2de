/*
 * Prepares a new world for the game: it keeps the options, registers scenes, icons, dump sections
 * and script commands, and then loads the first scene.
 */
#include "shell/GameSetup.h"

#include "ads/inhouse/InhouseAdsScript.h"
#include "audio/AudioController.h"
#include "backend/analytics/BackendDump.h"
#include "engine/core/World.h"
#include "puzzle/board/PuzzleInspect.h"
#include "shell/Scenes.h"
#include "shell/ShellDump.h"
#include "story/screen/StoryDump.h"
#include "tutorial/TutorialDump.h"
#include "ui/UIDump.h"
#include "ui/kit/GameIcons.h"

void GameSetup::Install(engine::World& world, const GameOptions& options) {
    options_ = options;
    world.tweens().SetCapacity(1000);
    RegisterScenes(world);
    game_icons::Register();
    AudioController::RegisterDumpSection();
    RegisterUiDumpSection();
    RegisterPuzzleInspection();
    RegisterShellDumpSection();
    RegisterTutorialDumpSection();
    RegisterStoryDumpSection();
    RegisterInhouseAdsScript();
    backend::RegisterBackendDumpSection();
    // Comes last because the load relies on the scenes registered above, and code the scene runs
    // may read Options().
    world.scenes().Load("Bootstrap");
}

const GameOptions& GameSetup::Options() {
    return options_;
}
