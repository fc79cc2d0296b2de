// A small list of callbacks with ids: button clicks, animation end events. Invoking works on a copy,
// so a listener may add or remove listeners (or destroy the owner's object) while it runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Listeners {
  public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn) {
        int id = nextId_++;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    bool Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy)
            if (e.second) e.second(args...);
    }

  private:
    std::vector<std::pair<int, Fn>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
