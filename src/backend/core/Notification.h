// A notification any code may subscribe to from any thread: the subscriber list is an immutable
// snapshot swapped in with compare-and-swap, so raising it never holds a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace backend {

template <class... Args>
class Notification {
  public:
    using Handler = std::function<void(Args...)>;
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    // Returns the id that unsubscribes.
    std::uint64_t Subscribe(Handler handler) {
        std::uint64_t id = nextId_.fetch_add(1);
        Update([&](List& list) { list.push_back(Entry{id, handler}); });
        return id;
    }
    void Unsubscribe(std::uint64_t id) {
        Update([&](List& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
    }
    bool HasSubscribers() const {
        auto list = list_.load();
        return list && !list->empty();
    }
    // Calls every subscriber of the moment; a failing subscriber is passed over.
    void Raise(Args... args) const {
        auto list = list_.load();
        if (!list) return;
        for (const Entry& e : *list) {
            try {
                e.handler(args...);
            } catch (...) {
            }
        }
    }
    void Clear() { list_.store(nullptr); }

  private:
    template <class F>
    void Update(F change) {
        std::shared_ptr<const List> old = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            change(*next);
            if (list_.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<std::uint64_t> nextId_{1};
};

}  // namespace backend
