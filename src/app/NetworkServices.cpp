/*
 * Ties a set of platform services to the lifetime of one object. The constructor describes the
 * device, builds the network monitor, hands it to the HTTP client and installs that client along
 * with the two decoders; the destructor takes the installed services back before dropping its own
 * references. The data folder path is read during construction, so it has to be settled first.
 */
#include "app/NetworkServices.h"

#include "engine/io/Paths.h"
#include "engine/net/Http.h"
#include "engine/platform/Device.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/platform/VideoDecoder.h"
#include "platform/common/CurlHttp.h"
#include "platform/common/DeviceIdentity.h"
#include "platform/common/FfmpegVideoDecoder.h"
#include "platform/common/NetworkMonitor.h"
#include "platform/common/SdlImageDecoder.h"

namespace hexstack::app {

NetworkServices::NetworkServices(const Options& options, const char* platformName) {
    platform::DeviceSources sources;
    sources.dataDir = engine::Paths::PersistentDataPath();
    engine::Device::SetInfo(platform::DescribeDevice(platformName, sources));

    platform::NetworkMonitor::Options mo;
    mo.backendUrl = options.backendUrl;
    mo.forcedOffline = options.offline;
    monitor_ = std::make_shared<platform::NetworkMonitor>(mo);
    http_ = std::make_shared<platform::CurlHttp>(platform::CurlHttp::Options{}, monitor_);
    engine::net::Http::Install(http_);
    // Pictures and videos fetched at run time (the in-house ads' creatives).
    engine::ImageDecoder::Install(std::make_shared<platform::SdlImageDecoder>());
    engine::VideoDecoder::Install(std::make_shared<platform::FfmpegVideoDecoder>());
}

NetworkServices::~NetworkServices() {
    engine::ImageDecoder::Install(nullptr);
    engine::VideoDecoder::Install(nullptr);
    // The client's address is needed here, so this has to come before http_.reset(), after which
    // get() would return null.
    engine::net::Http::Uninstall(http_.get());
    http_.reset();
    monitor_.reset();
}

}  // namespace hexstack::app
