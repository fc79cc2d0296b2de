// Faults from the command line and from the control route: counted ones hit the next requests,
// drawn ones follow the seed, drop closes the connection with no answer, delay holds the answer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::DevServerOptions;

namespace {

// Starts servers with chosen fault settings, sends them requests one after another and compares
// the statuses with the fault noted for each request in the database. ConfigStatus reduces a
// configuration request to one number, so a run of requests can be compared as a list, and
// Statuses collects such a list from a server of its own. The later tests turn to shutdown: they
// end the server by closing its input, by a signal, during a held request and beside an idle
// connection, and check its exit code.
int ConfigStatus(Http& http) {
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    return res ? res->status : -1;  // -1: no answer at all
}

// A new server is started per call, so the draws begin again from the seed, and the requests go
// out one at a time so that their order is fixed. Two calls with equal options can therefore be
// compared element by element.
std::vector<int> Statuses(const DevServerOptions& options, int requests) {
    DevServer server(options);
    Http http(server);
    std::vector<int> out;
    for (int i = 0; i < requests; ++i) out.push_back(ConfigStatus(http));
    return out;
}

}  // namespace

TEST(DevServerFaults, CountedFaultsTakeTheNextRequests) {
    // The counts are used up in list order: request 1 gets 600, requests 2 and 3 get 502, and
    // request 4 is answered normally.
    DevServer server(DevServerOptions().Faults("600=once,502=2x"));
    Http http(server);
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 600);
    auto body = nlohmann::json::parse(res->body);
    EXPECT_EQ(body["StatusCode"], 600);
    EXPECT_EQ(body["Message"], "The server is under maintenance");
    EXPECT_EQ(ConfigStatus(http), 502);
    EXPECT_EQ(ConfigStatus(http), 502);
    EXPECT_EQ(ConfigStatus(http), 200);
    DevServerDb db(server.DbPath());
    auto rows = db.Rows("SELECT status, fault FROM requests ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["fault"], "600");
    EXPECT_EQ(rows[1]["fault"], "502");
    // A request that no fault touched is still logged, with a null fault.
    EXPECT_EQ(rows[3]["fault"], std::nullopt);
}

TEST(DevServerFaults, DrawnFaultsFollowTheSeed) {
    // With these rates, 40 requests give about 12 answers of 502, 8 of 504 and 20 of 200. The
    // lower bounds further down sit well under those figures, so they check that each kind occurs
    // and not the exact share.
    auto options = DevServerOptions().Faults("502=0.3,504=0.2").Seed(7);
    std::vector<int> first = Statuses(options, 40), second = Statuses(options, 40);
    EXPECT_EQ(first, second);
    int s502 = 0, s504 = 0, s200 = 0;
    for (int s : first) (s == 502 ? s502 : s == 504 ? s504 : s == 200 ? s200 : s200) += 1;
    EXPECT_EQ(s502 + s504 + s200, 40);
    EXPECT_GT(s502, 3);
    EXPECT_GT(s504, 1);
    EXPECT_GT(s200, 10);
    // A different seed must change the sequence; without this check, a server that ignored the
    // seed would pass the equality test above.
    EXPECT_NE(Statuses(DevServerOptions().Faults("502=0.3,504=0.2").Seed(8), 40), first);
}

TEST(DevServerFaults, DropClosesTheConnectionWithoutAnAnswer) {
    DevServer server(DevServerOptions().Faults("drop=once"));
    Http http(server);
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    // The client's result is false when no response arrived, which is different from a response
    // with an error status.
    EXPECT_FALSE(res);
    EXPECT_EQ(ConfigStatus(http), 200);
    DevServerDb db(server.DbPath());
    auto rows = db.Rows("SELECT status, fault FROM requests ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    // The dropped request is logged too, but its status is null because nothing was sent back.
    EXPECT_EQ(rows[0]["status"], std::nullopt);
    EXPECT_EQ(rows[0]["fault"], "drop");
}

TEST(DevServerFaults, DelayHoldsTheAnswer) {
    // For delay the number is a time in seconds, not a probability. The answer itself stays a
    // normal 200.
    DevServer server(DevServerOptions().Faults("delay=0.3"));
    Http http(server);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConfigStatus(http), 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST(DevServerFaults, FaultPathsLimitWhereFaultsFall) {
    // A rate of 1 hits every request under the given path, so the 200 for the configuration route
    // shows that the prefix is respected.
    DevServer server(DevServerOptions().Faults("502=1").FaultPaths("/api/auth/"));
    Http http(server);
    EXPECT_EQ(ConfigStatus(http), 200);
    // The login body is valid, so the 502 can only be the injected fault.
    auto res = http.Post("/api/auth/sdk/login", Pack(GoodLogin()), "application/x-msgpack");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 502);
}

TEST(DevServerFaults, TheControlRouteReplacesTheFaults) {
    DevServer server;
    Http http(server);
    EXPECT_EQ(ConfigStatus(http), 200);
    // The body holds the list in the command-line syntax and the query limits its paths. The
    // server started without faults, so the 504 that follows comes from this call.
    auto res = http.Post("/_dev/faults?paths=/api/config", "504=once", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(ConfigStatus(http), 504);
    EXPECT_EQ(ConfigStatus(http), 200);
    res = http.Post("/_dev/faults", "504=lots", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}

TEST(DevServerFaults, ABadFaultListStopsTheServerBeforeItStarts) {
    // In turn: no value, a probability above 1, a status that is not accepted as a fault, a count
    // of zero, a negative time, rates that add up to 1.2, and an unknown name.
    for (const char* faults :
         {"502", "502=1.5", "302=0.1", "drop=0x", "delay=-1", "502=0.6,504=0.6", "teapot=1"}) {
        SCOPED_TRACE(faults);
        auto r = testing_support::RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) +
                                             " --db /nonexistent/x.db --faults '" + faults + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find("--faults"), std::string::npos) << r.output;
    }
}

TEST(DevServerLifecycle, StopsCleanlyWhenItsInputCloses) {
    // The helper's Stop() sends SIGTERM and closes the input; either alone must stop it. Here only
    // the input closes: a parent that dies leaves nothing running.
    testing_support::TempDir dir;
    // The sleep holds the pipe open for 0.2 s and then closes it. Port 0 lets the system choose a
    // free port, and the echo prints the server's own status, since the server is the last command
    // of the pipeline.
    auto r = testing_support::RunCommand("(sleep 0.2) | " + std::string(HEXSTACK_DEVSERVER_BINARY) +
                                         " --port 0 --db '" + (dir / "d.db") +
                                         "' --exit-with-stdin; echo exit=$?");
    EXPECT_NE(r.output.find("listening 127.0.0.1:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("exit=0"), std::string::npos) << r.output;
}

TEST(DevServerLifecycle, StopsCleanlyOnSigterm) {
    DevServer server;
    Http http(server);
    ASSERT_FALSE(http.Login().accessToken.empty());
    server.Stop();
    EXPECT_EQ(server.ExitCode(), 0) << server.Log();
}

TEST(DevServerLifecycle, ARequestHeldWhenTheServerStopsGetsNoAnswer) {
    // The 30 s delay is far above the 10 s limit checked below, so a server that waited for the
    // held answer would fail the test.
    DevServer server(DevServerOptions().Faults("delay=30"));
    // Stopping needs a second thread because the Get below blocks until the connection ends. The
    // loop polls up to 500 times at 10 ms, so it gives up after about 5 s and stops the server
    // anyway.
    std::thread stopper([&] {
        // Stop once the request is being held (it is stored when it arrives).
        for (int i = 0; i < 500; ++i) {
            {
                // The inner block closes this reader before the sleep, so the database is not kept
                // open between polls.
                DevServerDb db(server.DbPath());
                if (db.Number("SELECT COUNT(*) FROM requests") == 1) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        server.Stop();
    });
    Http http(server);
    auto start = std::chrono::steady_clock::now();
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    // Joining first makes sure Stop has returned before the exit code and the database are read.
    stopper.join();
    EXPECT_FALSE(res);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(server.ExitCode(), 0);
    DevServerDb db(server.DbPath());
    EXPECT_EQ(db.Rows("SELECT fault FROM requests")[0]["fault"], "stopped");
}

TEST(DevServerLifecycle, StopsAtOnceWhileAClientKeepsAnIdleConnection) {
    DevServer server;
    // One HTTP/1.1 exchange on a plain socket that then stays open and idle, as libcurl keeps its
    // connections.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::string request =
        "GET /api/config?appId=a&deviceId=d&platform=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nPackageName: x\r\n"
        "Content-Type: application/json\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    ASSERT_GT(::recv(fd, buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(std::string(buffer, 12), "HTTP/1.1 200");
    auto start = std::chrono::steady_clock::now();
    // The socket is deliberately still open here; closing it earlier would remove the idle
    // connection the test is about.
    server.Stop();
    // The keep-alive time is 5 s; a stop that waited it out would take that long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(server.ExitCode(), 0);
    ::close(fd);
}
