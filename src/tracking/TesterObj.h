// A marker for developer-only objects: whenever such an object becomes active it stays active only
// when the backend configuration names the development environment (PliqController::isTester).
#pragma once

#include "engine/core/Component.h"

class TesterObj : public engine::Component {
  public:
    void OnEnable() override;
};
