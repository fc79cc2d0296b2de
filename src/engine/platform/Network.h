// Whether the device can reach the network. Desktop asks the operating system; headless and tests
// say what they are told.
#pragma once

#include <atomic>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrier = 1, ReachableViaLocalArea = 2 };

class Network {
  public:
    static NetworkReachability Reachability() { return state_.load(); }
    static bool IsReachable() { return state_.load() != NetworkReachability::NotReachable; }
    static void SetReachability(NetworkReachability r) { state_.store(r); }

  private:
    static inline std::atomic<NetworkReachability> state_{NetworkReachability::NotReachable};
};

}  // namespace engine
