// One frame of the runtime with a busy scene: 2,000 live objects (each with a component that
// has a frame step), 500 running tweens and 500 routines waiting on game time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace {

class Spinner : public engine::Component {
  public:
    float angle = 0;
    void OnFrame() override { angle += engine::Time::deltaTime(); }
};

class Waiter : public engine::Component {
  public:
    int wakes = 0;
    engine::Routine Loop() {
        for (;;) {
            co_await engine::Wait(1000.0f);  // never ends during the benchmark
            ++wakes;
        }
    }
};

void BM_FrameBusyScene(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    engine::World world;
    world.scenes().CreateEmpty("Bench");
    world.tweens().SetCapacity(1000);
    std::vector<engine::Object*> objects;
    for (int i = 0; i < 2000; ++i) {
        engine::Object* parent =
            i % 4 == 0 || objects.empty() ? nullptr : objects[static_cast<std::size_t>(i - 1)];
        engine::Object* o = world.Create("o", parent);
        o->Add<Spinner>();
        objects.push_back(o);
    }
    for (int i = 0; i < 500; ++i) {
        engine::Object* o = objects[static_cast<std::size_t>(i * 4)];
        engine::tween::MoveLocal(o, {1, 2, 3}, 1e6f).SetLoops(-1);
        auto* w = o->Add<Waiter>();
        w->StartRoutine(w->Loop());
    }
    world.Step(1.0 / 60.0);
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    state.counters["tweens"] = world.tweens().ActiveCount();
    state.counters["routines"] = static_cast<double>(world.routines().Count());
}
BENCHMARK(BM_FrameBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
