// The backend client's costs on the main thread.
// - BM_LoginInfoEncodeDecode: one login description packed as its MessagePack array and read back
//   (goal: 5 us or less).
// - BM_MainLoopRequestFrameCost: one main-loop request to the local server (hexstack-devserver,
//   started here on a free port), timed as what it costs the main thread: only the frames' own
//   steps are counted, not the time the loop spends waiting for the next frame. The reported time is
//   the main thread's total per round trip; "us_per_frame" the cost of one frame while the request
//   is in flight (goal: 50 us or less: the frame never waits for the network).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchServer.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqCore.h"
#include "backend/wire/LoginInfo.h"
#include "backend/wire/PliqRequestResolver.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Device.h"
#include "engine/platform/Network.h"

namespace {

void BM_LoginInfoEncodeDecode(benchmark::State& state) {
    backend::wire::LoginInfo info("hexstack-desktop", "3f2a9c0d1e4b5a6978877665544332211", "0.1.0", 1,
                                  "com.hexstack.game");
    info.deviceModel = "Standard PC (Q35 + ICH9, 2009)";
    info.deviceType = "Desktop";
    info.operatingSystemFamily = "Linux";
    info.processorType = "AMD EPYC 7B13 64-Core Processor";
    info.processorCount = 8;
    info.systemMemorySize = 32000;
    backend::wire::PliqRequestResolver resolver;
    for (auto _ : state) {
        backend::RequestInfo request("http://127.0.0.1:1/api/auth/sdk/login", "POST");
        resolver.Resolve(request, info);
        auto back = backend::wire::FromMsgPack<backend::wire::LoginInfo>(
            reinterpret_cast<const char*>(request.bodyRaw.data()), request.bodyRaw.size());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_LoginInfoEncodeDecode);

#ifdef HEXSTACK_DEVSERVER_BINARY
using bench_support::Server;

void BM_MainLoopRequestFrameCost(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    Server server;
    if (server.base().empty()) {
        state.SkipWithError("the local server did not start");
        return;
    }
    engine::DeviceInfo device;
    device.deviceId = "bench-device";
    engine::Device::SetInfo(device);
    auto http = bench_support::InstallHttp(server.base());
    {
        engine::World world;
        world.scenes().CreateEmpty("Bench");
        backend::PliqCore* client = nullptr;
        {
            engine::World::BuildScope scope(world);
            client = world.Create("PliqObject")->Add<backend::PliqCore>();
            client->appId = "hexstack-bench";
        }
        client->Init();
        for (int i = 0; i < 3000 && !client->IsLoggedIn(); ++i) {
            http->WaitForActivity(2);
            world.Step(1.0 / 60);
        }
        if (!client->IsLoggedIn()) {
            state.SkipWithError("no login");
        } else {
            using Clock = std::chrono::steady_clock;
            long long frames = 0;
            double stepSeconds = 0;
            std::string url = server.base() + "/api/dev/echo";
            for (auto _ : state) {
                auto done = std::make_shared<bool>(false);
                backend::RequestInfo request(url, "POST");
                request.SetBodyRaw(std::string(R"({"ping":1})"));
                Clock::time_point t0 = Clock::now();
                client->Send<std::string>(
                    request, [done](std::string) { *done = true; },
                    [done](long long, const std::string&) { *done = true; }, true);
                double spent = std::chrono::duration<double>(Clock::now() - t0).count();
                while (!*done) {
                    http->WaitForActivity(1);  // the loop's idle time between frames: not counted
                    Clock::time_point f0 = Clock::now();
                    world.Step(1.0 / 60);
                    double s = std::chrono::duration<double>(Clock::now() - f0).count();
                    spent += s;
                    stepSeconds += s;
                    ++frames;
                }
                state.SetIterationTime(spent);
            }
            state.counters["frames_per_request"] =
                benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
            state.counters["us_per_frame"] = benchmark::Counter(frames ? stepSeconds * 1e6 / frames : 0);
        }
    }
    engine::net::Http::Uninstall(http.get());
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
}
BENCHMARK(BM_MainLoopRequestFrameCost)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
#endif

}  // namespace

BENCHMARK_MAIN();
