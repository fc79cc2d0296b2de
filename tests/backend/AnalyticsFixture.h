// The analytics front against a recording HTTP engine: a client that logs in with tracking allowed,
// and the event batches it sends, decoded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "backend/ClientFixture.h"
#include "backend/RecordingHttp.h"
#include "backend/analytics/PliqAnalytics.h"
#include "backend/analytics/PliqEventQueues.h"
#include "backend/wire/MsgPackFields.h"
#include "engine/net/Http.h"

namespace testing_support {

// Tests drive both sides of the exchange: Started and LogIn bring the client up, the requests it
// sends pile up in the recorder, and nothing is answered until the test calls Answer or
// AnswerBatches. That allows checks on the queues while uploads are still open.
class AnalyticsFixture : public ClientFixture {
  protected:
    static constexpr const char* kBase = "http://127.0.0.1:9";
    static constexpr const char* kBatch = "/api/analytic/log/event/batch";

    void SetUp() override {
        ClientFixture::SetUp();
        // These limits are static and outlive the client, so a value changed in one test would
        // leak into the next if it were not restored.
        saved_ = {backend::PliqEventQueues::maxEvents, backend::PliqEventQueues::maxBytes};
        savedInFlight_ = backend::PliqEventQueues::maxUploadsInFlight;
        http = std::make_shared<RecordingHttp>();
        engine::net::Http::Install(http);
    }
    void TearDown() override {
        // The base is torn down while the recording engine is still installed; only then is the
        // engine removed.
        ClientFixture::TearDown();
        engine::net::Http::Uninstall(http.get());
        backend::PliqEventQueues::maxEvents = saved_[0];
        backend::PliqEventQueues::maxBytes = saved_[1];
        backend::PliqEventQueues::maxUploadsInFlight = savedInFlight_;
    }

    static std::string Answer(const std::string& token, int logBatchSize, bool allowTracking = true) {
        backend::wire::LoginResponse r;
        r.accessToken = token;
        // The server time is the client's own clock, so the login brings in no real offset between
        // the two.
        r.utcTime = engine::Clock::UtcNow().Ticks();
        r.userId = "user-1";
        r.logBatchSize = logBatchSize;
        r.allowTracking = allowTracking;
        msgpack::sbuffer b;
        msgpack::pack(b, r);
        // The size is passed because MessagePack is binary and may contain zero bytes.
        return std::string(b.data(), b.size());
    }
    // A client made and started (its first frame ran), not logged in yet.
    void Started() {
        MakeClient(kBase);
        Frames(1);
    }
    // Logs the started client in.
    void LogIn(int logBatchSize = 10, bool allowTracking = true) {
        // The count before Init is also the index of the login request that Init sends, which is
        // the one to answer. A failed ASSERT leaves only this helper; the calling test goes on.
        std::size_t before = http->Count();
        client->Init();
        ASSERT_EQ(http->Count(), before + 1);
        http->Answer(before, 200, Answer("tok", logBatchSize, allowTracking));
        Frames(2);
        ASSERT_TRUE(client->IsLoggedIn());
    }
    void LoggedIn(int logBatchSize = 10) {
        Started();
        LogIn(logBatchSize);
    }

    // The indexes of the batch uploads sent so far.
    std::vector<std::size_t> Batches() const {
        std::vector<std::size_t> out;
        // Matches on the path without "/batch", so uploads to any address beginning that way are
        // included.
        for (std::size_t i = 0; i < http->Count(); ++i)
            if (http->Request(i).url.find("/api/analytic/log/event") != std::string::npos) out.push_back(i);
        return out;
    }
    // The index is a position among all requests, the login included, as Batches returns it.
    std::vector<backend::wire::EventItem> Decoded(std::size_t i) const {
        const std::string& body = http->Request(i).body;
        return backend::wire::FromMsgPack<std::vector<backend::wire::EventItem>>(body.data(), body.size());
    }
    // Answers every unanswered batch upload with `status`.
    void AnswerBatches(long status) {
        // The list is taken once, so an upload sent in response to one of these answers stays open
        // for the next call.
        for (std::size_t i : Batches())
            if (!http->Answered(i)) http->Answer(i, status);
        Frames(1);
    }
    backend::PliqEventQueues& Queues() { return client->EventQueues(); }
    std::size_t Waiting(backend::PliqEventQueues::Queue q) { return Queues().MemoryCount(q); }

    static std::string Value(const backend::wire::EventItem& e, const std::string& name) {
        for (const auto& p : e.parameters)
            if (p.name == name) return p.value;
        // Tells a missing parameter from one sent with an empty value.
        return "<none>";
    }
    static std::vector<std::string> Names(const backend::wire::EventItem& e) {
        std::vector<std::string> out;
        for (const auto& p : e.parameters) out.push_back(p.name);
        return out;
    }

    std::shared_ptr<RecordingHttp> http;

  private:
    std::array<std::size_t, 2> saved_{};
    int savedInFlight_ = 4;
};

}  // namespace testing_support
