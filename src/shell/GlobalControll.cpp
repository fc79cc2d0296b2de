#include "shell/GlobalControll.h"

#include "engine/core/World.h"

void GlobalControll::OnStart() {
    world().tweens().SetCapacity(1000);
    CurrentStage = ScreenStage::None;
    // Frame rate and running in the background are the platform's business: the desktop loop
    // targets 60 frames a second and pauses on focus loss.
}

void Bootstrap::OnStart() {
    StartRoutine(Run());
}

engine::Routine Bootstrap::Run() {
    co_await engine::Wait(waitSeconds);
    world().scenes().Load("Splash");
}
