// A subscriber of the event bus. A subscriber that is destroyed leaves every list it is in, so the
// bus never calls a dead object.
#pragma once

#include "shell/Message.h"

class IMessageHandle {
  public:
    IMessageHandle() = default;
    IMessageHandle(const IMessageHandle&) = delete;
    IMessageHandle& operator=(const IMessageHandle&) = delete;
    virtual ~IMessageHandle();
    virtual void Handle(const Message& message) = 0;
};
