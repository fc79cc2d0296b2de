// The device's vibrator. Desktop shakes the window's picture briefly; headless records the calls.
#pragma once

#include <memory>

namespace engine {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

class NoVibrator : public Vibrator {
  public:
    void Vibrate(int) override {}
};

// The vibrator in use; one that does nothing until the platform installs one.
class Haptics {
  public:
    static void SetVibrator(std::shared_ptr<Vibrator> v) {
        vibrator_ = v ? std::move(v) : std::make_shared<NoVibrator>();
    }
    static Vibrator& Get() { return *vibrator_; }

  private:
    static inline std::shared_ptr<Vibrator> vibrator_ = std::make_shared<NoVibrator>();
};

}  // namespace engine
