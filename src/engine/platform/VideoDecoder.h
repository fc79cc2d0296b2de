// Video files decoded into RGBA frames. Decoding runs on a thread of each open stream, a few frames
// ahead; the main loop takes the frame due at its own media time, so playback follows the game's
// clock (a test steps it) and a frame never waits for the decoder. The platform installs the
// decoder; with none, nothing opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoInfo {
    int width = 0;  // of the frames handed out (scaled to fit the options' bounds)
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    double duration = 0;  // seconds of one pass
    double frameRate = 0;
};

struct VideoFrame {
    int width = 0;
    int height = 0;
    double time = 0;  // seconds from the start of playback (later passes of a loop count on)
    std::vector<uint8_t> rgba;
};

struct VideoOptions {
    int maxWidth = 1280;  // frames are scaled down to fit, keeping the aspect
    int maxHeight = 1280;
    bool loop = false;    // start again at the end
    int aheadFrames = 4;  // frames decoded ahead of the one shown
};

class VideoStream {
  public:
    virtual ~VideoStream() = default;
    virtual const VideoInfo& Info() const = 0;
    // The newest decoded frame due at `mediaTime` (its time at most that), moved into `out`; the
    // frames before it are dropped. False when no frame is due that was not handed out yet.
    virtual bool FrameAt(double mediaTime, VideoFrame& out) = 0;
    // For tests and tools: waits up to `milliseconds` of real time until the decoder has caught up
    // with `mediaTime` (a decoded frame is waiting) or the stream has ended; true when caught up.
    virtual bool WaitForFrame(double mediaTime, int milliseconds) = 0;
    // The last frame has been decoded (without looping), or decoding failed.
    virtual bool Ended() const = 0;
    // Why decoding failed ("" while it has not).
    virtual std::string Error() const = 0;
};

class VideoDecoderService {
  public:
    virtual ~VideoDecoderService() = default;
    // False with the reason unless the file holds a video stream whose first frame decodes.
    virtual bool Probe(const std::string& path, VideoInfo* info, std::string* error) = 0;
    // Null with the reason when the file does not open as a video.
    virtual std::unique_ptr<VideoStream> Open(const std::string& path, const VideoOptions& options,
                                              std::string* error) = 0;
};

class VideoDecoder {
  public:
    static void Install(std::shared_ptr<VideoDecoderService> decoder) { Slot() = std::move(decoder); }
    static VideoDecoderService* Get() { return Slot().get(); }

    static bool Probe(const std::string& path, VideoInfo* info = nullptr, std::string* error = nullptr) {
        if (VideoDecoderService* d = Get()) return d->Probe(path, info, error);
        if (error) *error = "no video decoder installed";
        return false;
    }
    static std::unique_ptr<VideoStream> Open(const std::string& path, const VideoOptions& options = {},
                                             std::string* error = nullptr) {
        if (VideoDecoderService* d = Get()) return d->Open(path, options, error);
        if (error) *error = "no video decoder installed";
        return nullptr;
    }

  private:
    static std::shared_ptr<VideoDecoderService>& Slot() {
        static std::shared_ptr<VideoDecoderService> decoder;
        return decoder;
    }
};

}  // namespace engine
