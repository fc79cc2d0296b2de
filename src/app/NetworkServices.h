// The platform's network and identity for one run: the device description, reachability of the
// configured backend, the engine's HTTP paths over libcurl, and the decoders of pictures and videos
// fetched at run time. Installed while this object lives;
// the headless host and the desktop loop each make one before their first world.
#pragma once

#include <memory>

#include "app/Options.h"

namespace platform {
class CurlHttp;
class NetworkMonitor;
}  // namespace platform

namespace hexstack::app {

class NetworkServices {
  public:
    NetworkServices(const Options& options, const char* platformName);
    ~NetworkServices();
    NetworkServices(const NetworkServices&) = delete;
    NetworkServices& operator=(const NetworkServices&) = delete;

  private:
    std::shared_ptr<platform::NetworkMonitor> monitor_;
    std::shared_ptr<platform::CurlHttp> http_;
};

}  // namespace hexstack::app
