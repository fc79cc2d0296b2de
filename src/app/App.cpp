/*
 * Turns the command line into one run and its exit code. Named commands are tried first, one after
 * another, and each returns; with no command the game itself runs, headless or in a window. Bad
 * options, an unknown command and a failed folder check all give 2.
 */
#include "app/App.h"

#include <iostream>

#include "app/Desktop.h"
#include "app/Headless.h"
#include "app/NotificationsCommand.h"
#include "app/Options.h"
#include "app/SetUpCheck.h"
#include "app/SimAds.h"
#include "app/bot/BotRun.h"
#include "platform/desktop/DesktopNotifications.h"
#include "puzzle/leveltools/LevelCheck.h"
#include "puzzle/sim/Sim.h"

namespace hexstack::app {

int Main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, &error);
    if (!options) {
        std::cerr << "hexstack: " << error << "\n" << Usage();
        return 2;
    }
    if (options->command == "help") {
        std::cout << Usage();
        return 0;
    }
    if (options->command == "sim") {
        if (options->rest.size() != 1) {
            std::cerr << "hexstack: usage: hexstack sim SCENARIO.json\n";
            return 2;
        }
        // Must come before the tool starts, because it sets the engine's folders and random seed.
        ApplyCommonOptions(*options);
        return RunSim(options->rest[0], std::cout, std::cerr, options->seed, SimulatedSimAds());
    }
    if (options->command == "bot") {
        ApplyCommonOptions(*options);
        return bot::RunBotCommand(options->rest, std::cout, std::cerr);
    }
    if (options->command == "levels") {
        // Checked only for the check itself: a bad usage is reported as such first.
        if (options->rest.size() == 1 && options->rest[0] == "--check" &&
            !CheckFolders(*options, true, DataFolderUse::kNone, std::cerr))
            return 2;
        ApplyCommonOptions(*options);
        return RunLevelsCommand(options->rest, std::cout, std::cerr);
    }
    if (options->command == "notifications") {
        if (!CheckFolders(*options, false, DataFolderUse::kRead, std::cerr)) return 2;
        ApplyCommonOptions(*options);
        return RunNotificationsCommand(options->rest, std::cout, std::cerr);
    }
    // A name that reaches this point matched none of the commands above; an empty one means
    // playing the game.
    if (!options->command.empty()) {
        std::cerr << "hexstack: unknown command '" << options->command << "'\n" << Usage();
        return 2;
    }
    // RunHeadless checks the folders and applies the common options itself, after it has read the
    // script.
    if (options->headless) return RunHeadless(*options);
    if (!CheckFolders(*options, true, DataFolderUse::kWrite, std::cerr)) return 2;
    // The folder paths are in place before the notifications object is created.
    ApplyCommonOptions(*options);
    platform::DesktopNotifications::ScopedInstall notifications;  // for the whole windowed run
    return RunDesktop(*options);
}

}  // namespace hexstack::app
