// The analytics queues' costs on the main thread.
// - BM_LogEvent: one "level_log" logged through PliqAnalytics, its record built, queued and written
//   to the journal (goal: 10 us median or less). BM_LogEventAtTheBound: the same with the queues
//   full, so every event also drops the oldest one (a removal record).
// - BM_EncodeBatch10: a batch of ten typical events encoded as the MessagePack body (goal: 20 us or
//   less); BM_EncodeBatch10Json the JSON body.
// - BM_Upload10000: 10,000 events queued while logged out, then the login: the time until the local
//   server (hexstack-devserver, started here on a free port) has accepted them all (goal: 5 s or
//   less), with the worst frame's own time during the upload ("worst_frame_ms") against the worst
//   of as many frames with nothing to send ("idle_worst_frame_ms"; goal: at most 2 ms more).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchServer.h"
#include "backend/analytics/PliqAnalytics.h"
#include "backend/analytics/PliqEventQueues.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqCore.h"
#include "backend/wire/PliqRequestResolver.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/Http.h"
#include "engine/platform/Device.h"
#include "engine/platform/Network.h"

namespace {

using backend::PliqAnalytics;
using backend::PliqEventQueues;

// A fresh data folder for the run, removed afterwards.
class DataFolder {
  public:
    DataFolder() {
        dir_ = (std::filesystem::temp_directory_path() / "hexstack-bench-analytics-XXXXXX").string();
        if (::mkdtemp(dir_.data()) == nullptr) dir_.clear();
        engine::Paths::SetPersistentDataPath(dir_);
        engine::Prefs::ResetForTests();
    }
    ~DataFolder() {
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

struct Bounds {
    Bounds(std::size_t events, std::size_t bytes) {
        PliqEventQueues::maxEvents = events;
        PliqEventQueues::maxBytes = bytes;
    }
    ~Bounds() {
        PliqEventQueues::maxEvents = 1000;
        PliqEventQueues::maxBytes = 2u << 20;
    }
};

backend::PliqCore* MakeClient(engine::World& world, const std::string& appId = "hexstack-bench") {
    engine::World::BuildScope scope(world);
    auto* client = world.Create("PliqObject")->Add<backend::PliqCore>();
    client->appId = appId;
    return client;
}

void LogOne(int i) {
    PliqAnalytics::LevelLog(std::to_string(i % 50 + 1), backend::LevelTrackingStatus::win, 37, "group_a",
                            "t02", "sub_b");
}

void LogEvents(benchmark::State& state, std::size_t bound) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    DataFolder folder;
    Bounds bounds(bound, bound * 1024);
    engine::World world;
    world.scenes().CreateEmpty("Bench");
    MakeClient(world, "");  // never logs in: nothing leaves the queue
    world.Step(1.0 / 60);
    int i = 0;
    if (bound < 100000)
        for (std::size_t k = 0; k < bound; ++k) LogOne(i++);  // full from the start
    for (auto _ : state) LogOne(i++);
    state.counters["on_disk"] =
        static_cast<double>(backend::PliqService::GetInstance()->EventQueues().DiskCount());
}

void BM_LogEvent(benchmark::State& state) {
    LogEvents(state, 100000000);
}
BENCHMARK(BM_LogEvent)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_LogEventAtTheBound(benchmark::State& state) {
    LogEvents(state, 1000);
}
BENCHMARK(BM_LogEventAtTheBound)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

std::vector<backend::wire::EventItem> TenEvents() {
    using backend::wire::Parameter;
    std::vector<backend::wire::EventItem> events;
    for (int i = 0; i < 10; ++i) {
        events.emplace_back(
            "level_log",
            std::vector<Parameter>{
                Parameter("utcTime", "638712345678901234"), Parameter("sdkVersion", "1.2.1.1"),
                Parameter("currentLevel", i + 1), Parameter("levelStatus", "win"), Parameter("duration", 37),
                Parameter("group", "group_a"), Parameter("subGroup", "sub_b"), Parameter("userType", "t02"),
                Parameter("eventId", "3fa9c2d41b7e8a65-1f4")});
    }
    return events;
}

void BM_EncodeBatch10(benchmark::State& state) {
    auto events = TenEvents();
    backend::wire::PliqRequestResolver resolver;
    for (auto _ : state) {
        backend::RequestInfo request("http://127.0.0.1:1/api/analytic/log/event/batch", "POST");
        resolver.Resolve(request, events);
        benchmark::DoNotOptimize(request.bodyRaw.data());
    }
}
BENCHMARK(BM_EncodeBatch10)->Unit(benchmark::kMicrosecond);

void BM_EncodeBatch10Json(benchmark::State& state) {
    auto events = TenEvents();
    backend::wire::JsonRequestResolver resolver;
    for (auto _ : state) {
        backend::RequestInfo request("http://127.0.0.1:1/api/analytic/log/eventbatch", "POST");
        resolver.Resolve(request, events);
        benchmark::DoNotOptimize(request.bodyRaw.data());
    }
}
BENCHMARK(BM_EncodeBatch10Json)->Unit(benchmark::kMicrosecond);

#ifdef HEXSTACK_DEVSERVER_BINARY
using bench_support::Server;

void BM_Upload10000(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    Server server;
    if (server.base().empty()) {
        state.SkipWithError("the local server did not start");
        return;
    }
    engine::DeviceInfo device;
    device.deviceId = "bench-device";
    device.appVersion = "0.1.0";
    engine::Device::SetInfo(device);
    auto http = bench_support::InstallHttp(server.base());
    Bounds bounds(20000, 64u << 20);
    using Clock = std::chrono::steady_clock;
    auto stepTimed = [](engine::World& world) {
        Clock::time_point f0 = Clock::now();
        world.Step(1.0 / 60);
        return std::chrono::duration<double>(Clock::now() - f0).count();
    };
    int device_n = 0;
    for (auto _ : state) {
        DataFolder folder;
        engine::DeviceInfo d = device;
        d.deviceId = "bench-device-" + std::to_string(device_n++);
        engine::Device::SetInfo(d);
        engine::World world;
        world.scenes().CreateEmpty("Bench");
        backend::PliqCore* client = MakeClient(world);
        world.Step(1.0 / 60);
        for (int i = 0; i < 10000; ++i) LogOne(i);
        client->Init();
        for (int i = 0; i < 3000 && !client->IsLoggedIn(); ++i) {
            http->WaitForActivity(2);
            world.Step(1.0 / 60);
        }
        if (!client->IsLoggedIn()) {
            state.SkipWithError("no login");
            break;
        }
        // From the login's flush to the last batch accepted: the frames run as a game's would, the
        // loop waiting for the network between them (not counted in a frame's own time).
        PliqEventQueues& queues = client->EventQueues();
        Clock::time_point t0 = Clock::now();
        double worst = 0;
        long long frames = 0;
        while (queues.DiskCount() > 0 && frames < 600000) {
            http->WaitForActivity(1);
            worst = std::max(worst, stepTimed(world));
            ++frames;
        }
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        double idleWorst = 0;
        for (long long i = 0; i < frames; ++i) {
            http->WaitForActivity(0);
            idleWorst = std::max(idleWorst, stepTimed(world));
        }
        state.SetIterationTime(seconds);
        state.counters["worst_frame_ms"] = worst * 1e3;
        state.counters["idle_worst_frame_ms"] = idleWorst * 1e3;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["left"] = static_cast<double>(queues.DiskCount());
    }
    engine::net::Http::Uninstall(http.get());
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
}
BENCHMARK(BM_Upload10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
