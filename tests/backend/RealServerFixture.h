// The client against the real local backend server: the test starts its own server on a free port,
// installs the platform's libcurl HTTP with a reachability monitor, and steps the world on the
// virtual clock; while a request is in flight it waits a few milliseconds of real time for the
// network between frames (the loopback server needs real time to answer, the game does not).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/ClientFixture.h"
#include "engine/net/Http.h"
#include "platform/common/CurlHttp.h"
#include "platform/common/NetworkMonitor.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"

namespace testing_support {

class RealServerFixture : public ClientFixture {
  protected:
    void TearDown() override {
        ClientFixture::TearDown();
        if (http) engine::net::Http::Uninstall(http.get());
        http.reset();
        monitor.reset();
    }

    // The platform's HTTP aimed at `base`; the monitor probes only when the test asks.
    void InstallHttp(const std::string& base) {
        platform::NetworkMonitor::Options mo;
        mo.backendUrl = base;
        mo.probeThread = false;
        monitor = std::make_shared<platform::NetworkMonitor>(mo);
        http = std::make_shared<platform::CurlHttp>(platform::CurlHttp::Options{}, monitor);
        engine::net::Http::Install(http);
        monitor->ProbeNow();
    }

    // Steps frames until `done` holds or `virtualSeconds` of game time have passed.
    bool StepUntil(const std::function<bool()>& done, double virtualSeconds) {
        int frames = static_cast<int>(virtualSeconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (http && http->InFlight() > 0) http->WaitForActivity(5);
            world->Step(kFrame);
        }
        return done();
    }
    // Steps `virtualSeconds`, letting requests in flight finish as they would.
    void Run(double virtualSeconds) {
        StepUntil([] { return false; }, virtualSeconds);
    }

    // A control request to the server (/_dev/...), outside the client.
    engine::net::HttpResponse Control(DevServer& server, const std::string& method, const std::string& path,
                                      const std::string& body = "") {
        auto call = engine::net::Http::Start(engine::net::HttpRequest{
            method, server.BaseUrl() + path, {{"Content-Type", "text/plain"}}, body, 5});
        for (int i = 0; i < 2000 && !call->done(); ++i) {
            http->WaitForActivity(5);
            http->Pump();
        }
        return call->response();
    }

    int CountRows(DevServer& server, const std::string& sql, const std::vector<std::string>& params = {}) {
        DevServerDb db(server.DbPath());
        auto rows = db.Rows(sql, params);
        return rows.empty() || !rows[0].begin()->second ? -1 : std::stoi(*rows[0].begin()->second);
    }
    int Logins(DevServer& server) { return CountRows(server, "SELECT count(*) FROM logins"); }
    int Requests(DevServer& server, const std::string& path) {
        return CountRows(server, "SELECT count(*) FROM requests WHERE path = ?1", {path});
    }

    std::shared_ptr<platform::NetworkMonitor> monitor;
    std::shared_ptr<platform::CurlHttp> http;
};

}  // namespace testing_support
