/*
 * Pairs BeginInterruption with EndInterruption through one flag, covering_, so a repeated or stray
 * callback sends neither twice. Callbacks arrive only after Follow has registered this object, and
 * the network is held weakly, so following it doesn't keep it alive.
 */
#include "backend/analytics/AdInterruptionWatch.h"

#include "backend/core/PliqService.h"

namespace backend {

AdInterruptionWatch::~AdInterruptionWatch() {
    if (auto network = network_.lock()) network->RemoveListener(this);
}

void AdInterruptionWatch::Follow() {
    std::shared_ptr<engine::AdNetwork> current = engine::AdNetworkService::Current();
    // The expiry test covers a new network created at a dead one's address: the pointers match,
    // yet this object isn't registered there.
    if (current.get() == followed_ && !network_.expired()) return;
    if (auto old = network_.lock()) old->RemoveListener(this);
    // After the switch the old network can't report its ad hidden, so an open interruption ends
    // here.
    Over();
    network_ = current;
    followed_ = current.get();
    current->AddListener(this);
}

void AdInterruptionWatch::OnAdDisplayed(const engine::AdInfo& info) {
    if (!engine::IsFullScreen(info.format) || covering_) return;
    covering_ = true;
    client_.BeginInterruption();
}

void AdInterruptionWatch::OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError&) {
    if (engine::IsFullScreen(info.format)) Over();
}

void AdInterruptionWatch::OnAdHidden(const engine::AdInfo& info) {
    if (engine::IsFullScreen(info.format)) Over();
}

void AdInterruptionWatch::Over() {
    if (!covering_) return;
    covering_ = false;
    client_.EndInterruption();
}

}  // namespace backend
