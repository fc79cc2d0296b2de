// An HTTP engine for tests: it records every request and answers only when the test says so.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"

namespace testing_support {

// Stands in for the network by keeping each request as a shared record that stays open until the
// test closes it with Answer or NoAnswer. A foreground caller holds a Call on the same record and
// polls it, while a background caller gets its callback from Pump, once. Records are never
// removed, so an index from Count stays valid for the engine's whole life and the test can look
// back at any request.
class RecordingHttp : public engine::net::HttpEngine {
  public:
    struct Sent {
        engine::net::HttpRequest request;
        bool background = false;
        // The object exists from the start with its default values; answering fills it in place,
        // so a Call can hand out a reference to it at any time.
        std::shared_ptr<engine::net::HttpResponse> response;  // set when answered
        std::shared_ptr<bool> done;
        std::function<void(engine::net::HttpResponse)> onDone;  // background only
        bool delivered = false;
    };

    std::unique_ptr<engine::net::HttpCall> Start(engine::net::HttpRequest request) override {
        auto sent = std::make_shared<Sent>();
        sent->request = std::move(request);
        sent->response = std::make_shared<engine::net::HttpResponse>();
        sent->done = std::make_shared<bool>(false);
        sent_.push_back(sent);
        // The caller owns the Call but only shares the record, so the test may still answer after
        // the caller has dropped its Call.
        return std::make_unique<Call>(sent);
    }
    void StartBackground(engine::net::HttpRequest request,
                         std::function<void(engine::net::HttpResponse)> onDone) override {
        auto sent = std::make_shared<Sent>();
        sent->request = std::move(request);
        sent->background = true;
        sent->response = std::make_shared<engine::net::HttpResponse>();
        sent->done = std::make_shared<bool>(false);
        sent->onDone = std::move(onDone);
        sent_.push_back(sent);
    }
    void Pump() override {
        for (auto& s : sent_) {
            // Foreground requests are skipped because their callers poll done() themselves. The
            // delivered flag keeps an answered record, which stays in the list, from being handed
            // over again in the next frame.
            if (s->background && *s->done && !s->delivered) {
                s->delivered = true;
                if (s->onDone) s->onDone(*s->response);
            }
        }
    }
    int InFlight() const override {
        int n = 0;
        // Done is what counts, so a background request leaves flight when it is answered, even if
        // Pump has not delivered it yet.
        for (auto& s : sent_) n += *s->done ? 0 : 1;
        return n;
    }

    // --- for the test ---
    std::size_t Count() const { return sent_.size(); }
    const engine::net::HttpRequest& Request(std::size_t i) const { return sent_.at(i)->request; }
    const Sent& At(std::size_t i) const { return *sent_.at(i); }
    bool Answered(std::size_t i) const { return *sent_.at(i)->done; }
    // Answers request i (it is seen in the next frame).
    void Answer(std::size_t i, long status, std::string body = "", std::string reason = "") {
        auto& s = *sent_.at(i);
        // True for an error status too: a 500 is still an answer, unlike what NoAnswer leaves.
        s.response->answered = true;
        s.response->status = status;
        s.response->body = std::move(body);
        s.response->reason = std::move(reason);
        *s.done = true;
    }
    // Ends the request as a transport failure: done, but with answered false and an error text in
    // place of a status.
    void NoAnswer(std::size_t i, std::string error = "Connection refused") {
        auto& s = *sent_.at(i);
        s.response->answered = false;
        s.response->error = std::move(error);
        *s.done = true;
    }
    // The newest request whose URL contains `part`, or -1.
    int Last(const std::string& part) const {
        // The index is signed so that it can pass below zero and end the loop; with no requests it
        // starts at -1 and the body never runs.
        for (int i = static_cast<int>(sent_.size()) - 1; i >= 0; --i)
            if (sent_[i]->request.url.find(part) != std::string::npos) return i;
        return -1;
    }
    int CountOf(const std::string& part) const {
        int n = 0;
        for (auto& s : sent_) n += s->request.url.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    static std::string Header(const engine::net::HttpRequest& r, const std::string& name) {
        for (auto& [k, v] : r.headers)
            if (k == name) return v;
        // A marker distinct from an empty value, so a test can tell a missing header from one sent
        // empty. Names are compared with their exact case.
        return "<none>";
    }

  private:
    class Call : public engine::net::HttpCall {
      public:
        explicit Call(std::shared_ptr<Sent> sent) : sent_(std::move(sent)) {}
        bool done() const override { return *sent_->done; }
        const engine::net::HttpResponse& response() const override { return *sent_->response; }

      private:
        std::shared_ptr<Sent> sent_;
    };
    std::vector<std::shared_ptr<Sent>> sent_;
};

}  // namespace testing_support
