#include "shell/SceneController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

void SceneController::OnStart() {}

void SceneController::LoadScene(const std::string& sceneName, bool showAOA) {
    StartRoutine(CoLoad(sceneName, showAOA));
}

engine::Routine SceneController::CoLoad(std::string sceneName, bool showAOA) {
    // A load requested while another runs goes ahead after one frame; nothing queues it.
    if (isLoading) co_await engine::NextFrame();
    isLoading = true;
    auto& scenes = world().scenes();

    auto overlay = scenes.LoadAsync(LOADING_SCENE, engine::LoadSceneMode::Additive);
    while (!overlay->isDone || engine::Time::timeScale() == 0) co_await engine::WaitRealtime(0.15f);

    // Every scene but the overlay goes, not only the one that was active: a load asked for in the
    // frame a scene was built (the store's first scene once the backend has already logged in)
    // finds that scene not active yet, and left loaded it would go on with its own routines (the
    // splash screen's way into the level) beside the new scene.
    std::vector<std::string> leaving;
    for (engine::Scene* s : scenes.Loaded())
        if (s->name() != LOADING_SCENE) leaving.push_back(s->name());
    for (const std::string& name : leaving) {
        auto unload = scenes.UnloadAsync(name);
        while (!unload->isDone) co_await engine::WaitRealtime(0.15f);
    }

    if (showAOA) {
        // Up to 5 s for an app-open ad; asked again every frame until one shows or time runs out.
        // Once one shows, the wait is for its close callback, which the frame loop may sleep
        // through (the ad is a still picture until the player closes it).
        struct Window {
            float remaining = 5;
            bool showing = false;
        };
        auto window = std::make_shared<Window>();
        while (window->remaining > 0) {
            AdsController* ads = AdsController::Instance();
            if (window->showing) {
                if (ads) ads->HideBannerAds();
                std::function<bool()> closed = [window] { return !window->showing; };
                co_await engine::WaitForCallback(closed);
                continue;
            }
            window->remaining -= engine::Time::deltaTime();
            if (ads)
                ads->ShowOpenAds([window] { window->showing = true; },
                                 [window] {
                                     window->showing = false;
                                     window->remaining = 0;
                                 });
            co_await engine::NextFrame();
        }
    }

    auto target = scenes.LoadAsync(sceneName, engine::LoadSceneMode::Additive);
    while (!target->isDone) co_await engine::NextFrame();
    if (engine::Scene* s = scenes.GetByName(sceneName))
        scenes.SetActive(s);
    else
        engine::Log::Error("scene '" + sceneName + "' could not be loaded");

    co_await engine::Wait(1.0f);
    scenes.UnloadAsync(LOADING_SCENE);
    isLoading = false;
}
