/*
 * Registers a "shell" section with the inspector; the callback looks the services up at each dump,
 * so it reports their state at that moment.
 */
#include "shell/ShellDump.h"

#include <nlohmann/json.hpp>

#include "engine/io/Inspector.h"
#include "shell/GlobalControll.h"
#include "shell/SceneController.h"
#include "shell/StageControl.h"

namespace {

const char* StageName(ScreenStage stage) {
    switch (stage) {
        case ScreenStage::None:
            return "None";
        case ScreenStage::Home:
            return "Home";
        case ScreenStage::InGame:
            return "InGame";
    }
    // Reached by a value with no case above, so a dump still gets a string.
    return "?";
}

}  // namespace

void RegisterShellDumpSection() {
    engine::Inspector::AddSection("shell", [](engine::World&) {
        nlohmann::json j;
        j["CurrentStage"] = StageName(GlobalControll::CurrentStage);
        SceneController* loader = SceneController::Instance();
        // Null means there is no loader, as distinct from false, a loader that is idle.
        j["isLoading"] = loader ? nlohmann::json(loader->isLoading) : nlohmann::json(nullptr);
        if (StageControl* stage = StageControl::Instance())
            j["stage"] = {{"callEnd", stage->callEnd}, {"isLose", stage->isLose}};
        else
            j["stage"] = nullptr;
        return j;
    });
}
