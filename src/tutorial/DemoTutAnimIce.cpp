/*
 * Runs the ice demo as an endless routine: everything shows, the pieces hide from the back of the
 * list forward, the cover follows, and after a pause it repeats.
 */
#include "tutorial/DemoTutAnimIce.h"

#include "engine/core/Object.h"

engine::Routine DemoTutAnimIce::CoLoop() {
    while (true) {
        for (engine::Object* p : pieces) p->SetActive(true);
        if (cover) cover->SetActive(true);
        co_await engine::Wait(1.5f);
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            (*it)->SetActive(false);
            co_await engine::Wait(0.05f);
        }
        if (cover) cover->SetActive(false);
        co_await engine::Wait(2.0f);
        ++loops;
    }
}
