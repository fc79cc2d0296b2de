/*
 * Plays the wood demo as an endless routine paced by fixed waits, hiding the stack and its cover
 * before the splinters fly and shrink.
 */
#include "tutorial/DemoTutAnimWood.h"

#include "engine/core/Object.h"
#include "engine/time/Tween.h"

engine::Routine DemoTutAnimWood::CoLoop() {
    while (true) {
        for (engine::Object* p : pieces) p->SetActive(true);
        if (cover) cover->SetActive(true);
        // Undoes the last round's flight and shrink, or the next throw would start off centre at
        // zero scale.
        for (engine::Object* f : flung) {
            f->SetActive(false);
            f->SetLocalPosition({0, 0, 0});
            f->SetLocalScale(1.0f);
        }
        co_await engine::Wait(1.5f);
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            (*it)->SetActive(false);
            co_await engine::Wait(0.05f);
        }
        if (cover) cover->SetActive(false);
        // Flips for each splinter: the first flies to x = -120, the second to x = 120.
        float side = -1;
        for (engine::Object* f : flung) {
            f->SetActive(true);
            engine::tween::MoveLocal(f, {side * 120, 90, 0}, 0.4f).SetEase(engine::Ease::OutQuad);
            side = -side;
        }
        co_await engine::Wait(0.8f);
        for (engine::Object* f : flung) engine::tween::Scale(f, 0.0f, 0.2f);
        co_await engine::Wait(1.0f);
        ++loops;
    }
}
