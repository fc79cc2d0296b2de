// When a world next needs a frame, so a platform can sleep while nothing moves (a phone game must
// not burn the battery on a still screen).
//
// The rule: a frame is needed now while a pointer is held or was just released, a scene operation
// is running, a tween is running (or waiting on its delay), a particle burst, animator state or
// skeletal animation is playing, a routine waits for the next frame or on a condition, or a routine
// waiting for a callback (WaitForCallback) has had it. Otherwise the next frame is due when the
// earliest routine waiting on time wakes; with none, only input (or a heartbeat the platform
// chooses, for per-frame displays such as countdown clocks) needs one. A callback wait still
// pending asks for no frame: the callbacks that end it run in frames that input, a time wait or
// the heartbeat bring.
#pragma once

#include <string>

namespace engine {

class Component;
class World;

struct FrameDemand {
    double seconds = 0;       // until the next frame is needed; 0 = now, infinity = not by time
    const char* reason = "";  // what keeps the world busy (for the log and tests)
    const Component* routineOwner = nullptr;  // whose routine, when a routine decides
};

// "reason" plus the routine's owner ("a routine polled every frame (DataControl on 'DataControl')").
std::string Describe(const FrameDemand& demand);

FrameDemand NextFrameDemand(World& world);

}  // namespace engine
