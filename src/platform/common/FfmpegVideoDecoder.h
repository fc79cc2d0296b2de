// The engine's video decoder over FFmpeg's libavformat, libavcodec and libswscale. Each open stream
// decodes on a thread of its own into a short queue of RGBA frames; the main loop takes the frame
// due at its media time and never waits.
#pragma once

#include "engine/platform/VideoDecoder.h"

namespace platform {

class FfmpegVideoDecoder : public engine::VideoDecoderService {
  public:
    // Videos larger than this on a side are refused.
    static constexpr int kMaxSourceSide = 4096;

    bool Probe(const std::string& path, engine::VideoInfo* info, std::string* error) override;
    std::unique_ptr<engine::VideoStream> Open(const std::string& path, const engine::VideoOptions& options,
                                              std::string* error) override;
};

}  // namespace platform
