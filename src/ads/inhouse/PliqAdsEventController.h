// Logs every in-house ad event: opened, closed and clicked ads with their data, load failures and
// failures to open.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class PliqAdsEventController : public engine::Component {
  public:
    void OnStart() override;
    void OnDestroy() override;

  private:
    std::uint64_t opened_ = 0, closed_ = 0, clicked_ = 0, loadFailed_ = 0, openFailed_ = 0;
};
