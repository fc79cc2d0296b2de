// Announces every full-screen ad of the installed ad network to the backend client as an
// interruption (BeginInterruption when it is displayed, EndInterruption when it is hidden or fails
// to display), whichever adapter showed it. It follows the network installed at the moment (a test
// or the platform may install another).
#pragma once

#include <memory>

#include "engine/platform/AdNetwork.h"

namespace backend {

class PliqService;

class AdInterruptionWatch : public engine::AdNetworkListener {
  public:
    explicit AdInterruptionWatch(PliqService& client) : client_(client) {}
    ~AdInterruptionWatch() override;
    AdInterruptionWatch(const AdInterruptionWatch&) = delete;
    AdInterruptionWatch& operator=(const AdInterruptionWatch&) = delete;

    // Listens to the network installed now (cheap when it is the one already followed).
    void Follow();
    bool Covering() const { return covering_; }

    void OnAdDisplayed(const engine::AdInfo& info) override;
    void OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError& error) override;
    void OnAdHidden(const engine::AdInfo& info) override;

  private:
    void Over();

    PliqService& client_;
    std::weak_ptr<engine::AdNetwork> network_;
    engine::AdNetwork* followed_ = nullptr;
    bool covering_ = false;
};

}  // namespace backend
