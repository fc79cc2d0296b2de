// The bug-report entry point ("/api/bugs/log" on the game base). The game has no bug-report screen,
// so it sends nothing and calls nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace backend {

class PliqBug {
  public:
    static void Log(const std::string& name, const std::string& content,
                    const std::vector<std::string>& filePaths, std::function<void()> onSuccess,
                    std::function<void(long long, const std::string&)> onFailure) {
        (void)name, (void)content, (void)filePaths, (void)onSuccess, (void)onFailure;
    }
};

}  // namespace backend
