// The platform's HTTP over libcurl: the main-loop path moves only when pumped, the background path
// hands its result to the main thread, and plain HTTP off this machine never leaves it.
// The local server arrives with tools/devserver; until it is in the tree there is nothing to run.
#if __has_include("support/DevServer.h")
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/Log.h"
#include "engine/platform/Network.h"
#include "platform/common/CurlHttp.h"
#include "platform/common/NetworkMonitor.h"
#include "support/DevServer.h"

using engine::net::HttpRequest;
using engine::net::HttpResponse;
using testing_support::DevServer;

// Exercises both ways of making a request: Start returns a call object that is polled, and
// StartBackground hands the response to a callback. In either case the test loops over
// WaitForActivity and Pump until the result is in. A NetworkMonitor given to CurlHttp learns from
// the answers and feeds engine::Network::IsReachable.
TEST(CurlHttp, PlainHttpToAnotherMachineIsRefusedWithALogLine) {
    platform::CurlHttp http;
    engine::Log::Clear();
    auto call = http.Start(HttpRequest{"GET", "http://203.0.113.7/api", {}, "", 5});
    // The refusal is settled inside Start, before any pump.
    ASSERT_TRUE(call->done());
    EXPECT_FALSE(call->response().answered);
    EXPECT_NE(call->response().error.find("loopback"), std::string::npos);
    EXPECT_EQ(engine::Log::Count("http: refused http://203.0.113.7/api"), 1);
    bool refused = false;
    http.StartBackground(HttpRequest{"GET", "http://example.test/", {}, "", 5},
                         [&](HttpResponse r) { refused = !r.answered && r.error.rfind("refused", 0) == 0; });
    // The background path delivers even a refusal through Pump. The loop is bounded so that a lost
    // completion fails the test and does not hang it.
    for (int i = 0; i < 400 && !refused; ++i) {
        http.WaitForActivity(5);
        http.Pump();
    }
    EXPECT_TRUE(refused);
}

TEST(CurlHttp, BothPathsReachTheLocalServerAndReportReachability) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    platform::NetworkMonitor::Options mo;
    mo.backendUrl = server.BaseUrl();
    // Without the probe thread, reachability changes only through the requests made here and
    // ProbeNow.
    mo.probeThread = false;
    auto monitor = std::make_shared<platform::NetworkMonitor>(mo);
    platform::CurlHttp http(platform::CurlHttp::Options{}, monitor);
    EXPECT_FALSE(engine::Network::IsReachable());

    auto call = http.Start(HttpRequest{"GET", server.BaseUrl() + "/_dev/health", {}, "", 5});
    for (int i = 0; i < 2000 && !call->done(); ++i) {
        http.WaitForActivity(5);
        http.Pump();
    }
    ASSERT_TRUE(call->done());
    EXPECT_EQ(call->response().status, 200);
    EXPECT_EQ(call->response().reason, "OK");
    EXPECT_NE(call->response().body.find("utcTime"), std::string::npos);
    EXPECT_TRUE(engine::Network::IsReachable()) << "an answer means the network is there";

    std::thread::id mainThread = std::this_thread::get_id(), ranOn;
    // Zero doubles as "not finished yet" for the loop below. A plain variable will do because the
    // callback runs inside Pump on this thread.
    long status = 0;
    http.StartBackground(HttpRequest{"GET", server.BaseUrl() + "/_dev/health", {}, "", 5},
                         [&](HttpResponse r) {
                             ranOn = std::this_thread::get_id();
                             status = r.status;
                         });
    for (int i = 0; i < 2000 && status == 0; ++i) {
        http.WaitForActivity(5);
        http.Pump();
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(ranOn, mainThread) << "completions run in the main thread's pump";

    server.Stop();
    // The earlier answer left the network marked reachable; the failed probe has to take that
    // back.
    EXPECT_FALSE(monitor->ProbeNow());
    EXPECT_FALSE(engine::Network::IsReachable());
    // A lost connection still completes the call, with an error text and `answered` false.
    auto lost = http.Start(HttpRequest{"GET", server.BaseUrl() + "/_dev/health", {}, "", 5});
    for (int i = 0; i < 2000 && !lost->done(); ++i) {
        http.WaitForActivity(5);
        http.Pump();
    }
    EXPECT_FALSE(lost->response().answered);
    EXPECT_FALSE(lost->response().error.empty());
}

TEST(CurlHttp, OfflineStaysOfflineWhateverHappens) {
    platform::NetworkMonitor::Options mo;
    mo.backendUrl = "http://127.0.0.1:1";
    mo.forcedOffline = true;
    mo.probeThread = false;
    platform::NetworkMonitor monitor(mo);
    // A reported answer would normally mark the network reachable; forcedOffline has to win over
    // it.
    monitor.ReportAnswer();
    EXPECT_FALSE(engine::Network::IsReachable());
    EXPECT_FALSE(monitor.ProbeNow());
}

#endif  // the local server
