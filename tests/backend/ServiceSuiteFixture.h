// The backend services against the real local server: one server per test suite (started on a free
// port before the suite's first test, stopped after its last), a fresh world, client and user per
// test (each test logs in from its own device), and readers of what reached the server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/RealServerFixture.h"
#include "backend/services/PliqUser.h"
#include "engine/platform/Device.h"
#include "support/RunCommand.h"

namespace testing_support {

// How an operation with success and error callbacks ended.
struct ServiceOutcome {
    bool done = false, ok = false;
    long long code = 0;
    std::string message;
};

class ServiceSuiteFixture : public RealServerFixture {
  public:
    // Tokens outlive the clock moves of the event tests.
    static void SetUpTestSuite() { server_ = std::make_unique<DevServer>(DevServerOptions().TokenTtl(1e8)); }
    static void TearDownTestSuite() { server_.reset(); }

  protected:
    void SetUp() override {
        RealServerFixture::SetUp();
        ASSERT_TRUE(server_ && server_->Running());
        backend::PliqUser::ResetState();
        static int devices = 0;
        deviceId = "service-device-" + std::to_string(++devices);
        engine::DeviceInfo device = engine::Device::Info();
        device.deviceId = deviceId;
        engine::Device::SetInfo(device);
        InstallHttp(server_->BaseUrl());
    }
    void TearDown() override {
        RealServerFixture::TearDown();
        backend::PliqUser::ResetState();
    }

    DevServer& Server() { return *server_; }

    // Runs an operation with a success and an error callback until one is called; how it ended.
    template <class Op>
    ServiceOutcome Confirm(Op op) {
        auto r = std::make_shared<ServiceOutcome>();
        op([r] { r->done = r->ok = true; },
           [r](long long code, const std::string& m) {
               r->done = true;
               r->code = code;
               r->message = m;
           });
        Wait([&] { return r->done; });
        return *r;
    }
    // Runs an operation with a result callback; the outcome and the result.
    template <class T, class Op>
    std::pair<ServiceOutcome, T> Fetch(Op op) {
        auto r = std::make_shared<std::pair<ServiceOutcome, T>>();
        op(
            [r](const T& value) {
                r->first.done = r->first.ok = true;
                r->second = value;
            },
            [r](long long code, const std::string& m) {
                r->first.done = true;
                r->first.code = code;
                r->first.message = m;
            });
        Wait([&] { return r->first.done; });
        return *r;
    }

    // A client at the suite's server, logged in as this test's user.
    void LogIn() {
        if (!client) MakeClient(server_->BaseUrl());
        client->Init();
        ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 10)) << server_->Log();
        userId = client->UserId;
    }

    // What reached the server: the newest request on `path` (of this test's user when logged in).
    struct Seen {
        std::string method, query, body, contentType;
        int status = 0;
        bool found = false;
    };
    Seen Last(const std::string& path) {
        DevServerDb db(server_->DbPath());
        auto rows = db.Rows(
            "SELECT method, query, body, status, json_extract(headers, '$.Content-Type') AS type FROM "
            "requests "
            "WHERE path = ?1 AND (?2 = '' OR user_id = ?2 OR user_id IS NULL) ORDER BY id DESC LIMIT 1",
            {path, userId});
        Seen seen;
        if (rows.empty()) return seen;
        seen.found = true;
        seen.method = rows[0]["method"].value_or("");
        seen.query = rows[0]["query"].value_or("");
        seen.body = rows[0]["body"].value_or("");
        seen.contentType = rows[0]["type"].value_or("");
        seen.status = rows[0]["status"] ? std::stoi(*rows[0]["status"]) : 0;
        return seen;
    }
    // Requests of this test's user on `path`.
    int CountOf(const std::string& path) {
        return CountRows(*server_, "SELECT count(*) FROM requests WHERE path = ?1 AND user_id = ?2",
                         {path, userId});
    }
    std::vector<DevServerDb::Row> Rows(const std::string& sql, const std::vector<std::string>& params = {}) {
        DevServerDb db(server_->DbPath());
        return db.Rows(sql, params);
    }

    // A seeding command on the suite's database (hexstack-devserver --db F ARGS).
    CommandResult Seed(const std::string& args) {
        return RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) + " --db '" + server_->DbPath() + "' " +
                          args);
    }
    // A file in the test's temporary folder.
    std::string WriteFile(const std::string& name, const std::string& text) {
        std::string path = files_ / name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }

    // The server's clock (ticks), and moving it on.
    int64_t ServerTicks() {
        auto r = Control(*server_, "GET", "/_dev/health");
        return nlohmann::json::parse(r.body, nullptr, false).value("utcTime", int64_t{0});
    }
    void AdvanceServerClock(double seconds) {
        auto r = Control(*server_, "POST", "/_dev/clock?advance=" + std::to_string(seconds));
        ASSERT_EQ(r.status, 200) << r.body;
    }
    static constexpr int64_t kTicksPerSecond = 10'000'000;

    // Steps until `done` (a request's callbacks ran) or 15 virtual seconds.
    bool Wait(const std::function<bool()>& done) { return StepUntil(done, 15); }

    std::string deviceId;
    std::string userId;

  private:
    static inline std::unique_ptr<DevServer> server_;
    TempDir files_{"hexstack-services"};
};

}  // namespace testing_support
