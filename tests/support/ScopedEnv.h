// An environment variable set (or, with a null value, removed) for one scope and put back as it
// was afterwards. `changed` runs after each change (::tzset for TZ).
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace testing_support {

class ScopedEnv {
  public:
    ScopedEnv(std::string name, const char* value, void (*changed)() = nullptr)
        : name_(std::move(name)), changed_(changed) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Set(const char* value) {
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
        if (changed_) changed_();
    }

    std::string name_;
    void (*changed_)();
    std::optional<std::string> old_;
};

}  // namespace testing_support
