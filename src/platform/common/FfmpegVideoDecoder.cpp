/*
 * Turns a video file into timed RGBA frames. Source does the FFmpeg work: it demuxes, decodes and
 * scales one frame per call. FfmpegStream owns a Source and runs it on a worker thread, which
 * fills a short queue that callers drain by media time; a mutex guards the queue and the stop, end
 * and error state, and two condition variables signal free room and new frames. A Source must have
 * opened successfully before it goes to a stream. Probe uses a Source directly on the calling
 * thread, without a worker.
 */
#include "platform/common/FfmpegVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The demuxer and decoder of one file's best video stream. Used by one thread at a time.
class Source {
  public:
    // Also cleans up after an Open that failed halfway, since handles not reached yet are still
    // null. The codec context and the format context are separate allocations, so both need
    // freeing.
    ~Source() {
        av_free(scratch_);
        if (sws_) sws_freeContext(sws_);
        if (frame_) av_frame_free(&frame_);
        if (packet_) av_packet_free(&packet_);
        if (codec_) avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
    }

    // Output size, rate and duration are settled here once and stay fixed for the life of the
    // object. On failure it returns false with handles possibly half set up, which the destructor
    // releases.
    bool Open(const std::string& path, int maxWidth, int maxHeight, std::string* error) {
        auto fail = [error](std::string why) {
            if (error) *error = std::move(why);
            return false;
        };
        // A local file and nothing else: no other protocol, and only video containers (a picture
        // would open as a one-frame "video" too).
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The "file:" prefix keeps a path that contains a colon from being parsed as a protocol
        // name. The call leaves unused options in the dictionary, so it is freed whether or not
        // the open succeeded.
        int rc = avformat_open_input(&format_, ("file:" + path).c_str(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0) return fail("cannot open the video: " + AvError(rc));
        std::string container = format_->iformat ? format_->iformat->name : "";
        // FFmpeg names a demuxer by a comma-separated list of formats, hence a substring search
        // rather than an equality test.
        if (container.find("mp4") == std::string::npos && container.find("matroska") == std::string::npos)
            return fail("not an MP4 or WebM video (" +
                        (container.empty() ? std::string("unknown") : container) + ")");
        rc = avformat_find_stream_info(format_, nullptr);
        if (rc < 0) return fail("cannot read the video's streams: " + AvError(rc));
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) return fail("the file holds no video stream that can be decoded");
        AVStream* s = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, s->codecpar) < 0)
            return fail("cannot set up the video decoder");
        codec_->thread_count = 1;
        rc = avcodec_open2(codec_, decoder, nullptr);
        if (rc < 0) return fail("cannot open the video decoder: " + AvError(rc));
        int w = codec_->width, h = codec_->height;
        if (w <= 0 || h <= 0) return fail("the video states no size");
        if (w > FfmpegVideoDecoder::kMaxSourceSide || h > FfmpegVideoDecoder::kMaxSourceSide)
            return fail("the video is " + std::to_string(w) + "x" + std::to_string(h) + ", too large");
        info.sourceWidth = w;
        info.sourceHeight = h;
        // The smaller ratio wins, which keeps the aspect ratio, and the 1.0 prevents enlarging.
        // Clearing the low bit makes each side even, with 2 as the floor: 1280x722 within 640x640
        // gives scale 0.5, so 640x361, which becomes 640x360.
        double scale = std::min({1.0, static_cast<double>(maxWidth) / w, static_cast<double>(maxHeight) / h});
        info.width = std::max(2, static_cast<int>(w * scale) & ~1);
        info.height = std::max(2, static_cast<int>(h * scale) & ~1);
        timeBase_ = av_q2d(s->time_base);
        AVRational rate = av_guess_frame_rate(format_, s, nullptr);
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        // The stream's own duration counts in its time base, the container's in AV_TIME_BASE
        // units, so each has its own conversion. When neither is known, info.duration keeps its
        // default.
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            info.duration = s->duration * timeBase_;
        else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            info.duration = static_cast<double>(format_->duration) / AV_TIME_BASE;
        // Subtracted from each timestamp so that a file whose clock starts above zero still plays
        // from 0. With a time base of 1/90000 and a start of 9000 (0.1 s), a frame stamped 12600
        // (0.14 s) gets time 0.04.
        startTime_ = s->start_time != AV_NOPTS_VALUE ? s->start_time * timeBase_ : 0.0;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return fail("out of memory");
        return true;
    }

    enum class Step { Frame, End, Error };
    // Decodes the next frame into `out` (time from this pass's start).
    Step Next(engine::VideoFrame& out, std::string* error) {
        // Asks the decoder for a frame first and feeds it a packet only when it reports EAGAIN,
        // because one packet may yield no frame or several.
        for (;;) {
            int rc = avcodec_receive_frame(codec_, frame_);
            if (rc == 0) return Convert(out, error) ? Step::Frame : Step::Error;
            if (rc == AVERROR_EOF) return Step::End;
            if (rc != AVERROR(EAGAIN)) {
                if (error) *error = "the video does not decode: " + AvError(rc);
                return Step::Error;
            }
            // Once draining there is no more input to give, so a decoder still asking for some
            // counts as finished; otherwise the loop would go on reading.
            if (draining_) return Step::End;
            rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                draining_ = true;
                // A null packet tells the decoder that input is over, so it hands out the frames
                // it still holds back before reporting EOF.
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                int sent = avcodec_send_packet(codec_, packet_);
                // Invalid data in one packet is tolerated and decoding goes on with the next;
                // other send errors end the stream.
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet_);
                    if (error) *error = "the video does not decode: " + AvError(sent);
                    return Step::Error;
                }
            }
            av_packet_unref(packet_);
        }
    }

    bool Rewind() {
        draining_ = false;
        if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
        // A drained decoder accepts no packets until it is flushed, and the flush also drops state
        // left from before the seek.
        avcodec_flush_buffers(codec_);
        return true;
    }

    engine::VideoInfo info;

  private:
    bool Convert(engine::VideoFrame& out, std::string* error) {
        // The cached context is reused while the frame's size and pixel format stay the same and
        // rebuilt when they change mid-stream; the output size is constant.
        sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height,
                                    static_cast<AVPixelFormat>(frame_->format), info.width, info.height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) {
            av_frame_unref(frame_);
            if (error) *error = "cannot convert the video's frames";
            return false;
        }
        // The scaler may write a little past the last row (its vector code works in whole
        // blocks), so it draws into an aligned buffer with room to spare.
        std::size_t bytes = static_cast<std::size_t>(info.width) * info.height * 4;
        // Allocated on the first frame and kept, which works because info.width and info.height no
        // longer change after Open.
        if (!scratch_) scratch_ = static_cast<uint8_t*>(av_malloc(bytes + kScratchPadding));
        if (!scratch_) {
            av_frame_unref(frame_);
            if (error) *error = "out of memory";
            return false;
        }
        uint8_t* planes[4] = {scratch_, nullptr, nullptr, nullptr};
        int strides[4] = {info.width * 4, 0, 0, 0};
        sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
        out.width = info.width;
        out.height = info.height;
        out.rgba.assign(scratch_, scratch_ + bytes);
        int64_t pts = frame_->best_effort_timestamp;
        double frameStep = info.frameRate > 0 ? 1.0 / info.frameRate : 0.04;
        // A frame without a timestamp is placed one frame step after the previous one. The clamp
        // below covers frames stamped before the stream's start time.
        out.time = pts != AV_NOPTS_VALUE ? pts * timeBase_ - startTime_ : lastTime_ + frameStep;
        if (out.time < 0) out.time = 0;
        lastTime_ = out.time;
        av_frame_unref(frame_);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* sws_ = nullptr;
    static constexpr std::size_t kScratchPadding = 256;
    uint8_t* scratch_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    double startTime_ = 0;
    double lastTime_ = 0;
    bool draining_ = false;
};

class FfmpegStream : public engine::VideoStream {
  public:
    FfmpegStream(std::unique_ptr<Source> source, const engine::VideoOptions& options)
        : source_(std::move(source)), options_(options), info_(source_->info) {
        // Started in the constructor body, after all members are initialised, because Work uses
        // them at once.
        thread_ = std::thread([this] { Work(); });
    }
    ~FfmpegStream() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so the worker cannot check the flag, miss the change and then
            // sleep through the notify. The join lets a decode in progress finish before the
            // members go away.
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    const engine::VideoInfo& Info() const override { return info_; }

    // Hands out the newest frame already due and drops older ones. With frames at 0.00, 0.04 and
    // 0.08 and a mediaTime of 0.05, the first is dropped, 0.04 is returned and 0.08 stays. When
    // nothing is due it returns false and leaves `out` untouched.
    bool FrameAt(double mediaTime, engine::VideoFrame& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty() || queue_.front().time > mediaTime) return false;
        while (queue_.size() > 1 && queue_[1].time <= mediaTime) queue_.pop_front();
        out = std::move(queue_.front());
        queue_.pop_front();
        wake_.notify_all();
        return true;
    }

    bool WaitForFrame(double mediaTime, int milliseconds) override {
        std::unique_lock<std::mutex> lock(mutex_);
        // Caught up: a frame is queued, due at `mediaTime` or later (the one due then is in the
        // queue or was handed out already).
        auto caughtUp = [&] { return !queue_.empty() || ended_; };
        arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds), caughtUp);
        // True does not promise that FrameAt will deliver: with only a frame at 0.08 queued and a
        // mediaTime of 0.05, this returns true while FrameAt returns false.
        return !queue_.empty() && (queue_.front().time <= mediaTime || queue_.back().time > mediaTime);
    }

    // Says that the worker has finished, not that playback has: frames may still be queued and can
    // be taken with FrameAt.
    bool Ended() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }
    std::string Error() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }

  private:
    void Work() {
        double passStart = 0;
        double passLength = 0;
        bool anyFrame = false;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The floor of 1 lets decoding proceed even when aheadFrames is zero or negative.
                // The lock is released before decoding, so FrameAt is not held up by it.
                wake_.wait(lock, [&] {
                    return stop_ ||
                           queue_.size() < static_cast<std::size_t>(std::max(1, options_.aheadFrames));
                });
                if (stop_) return;
            }
            engine::VideoFrame frame;
            std::string why;
            Source::Step step = source_->Next(frame, &why);
            if (step == Source::Step::Frame) {
                anyFrame = true;
                double frameStep = info_.frameRate > 0 ? 1.0 / info_.frameRate : 0.04;
                // Measured before passStart is added, so it is the length of this pass alone, up
                // to the end of its latest frame.
                passLength = std::max(passLength, frame.time + frameStep);
                frame.time += passStart;
                std::lock_guard<std::mutex> lock(mutex_);
                queue_.push_back(std::move(frame));
                arrived_.notify_all();
                continue;
            }
            // Without anyFrame, a looping file that yields no frames would rewind forever. If the
            // rewind fails, the stream ends without an error.
            bool again = step == Source::Step::End && options_.loop && anyFrame && source_->Rewind();
            if (again) {
                // Frame times keep rising across loops. With a stated duration of 2.0 and a last
                // frame at 2.08 lasting 0.04, the next pass starts at 2.12, so its first frame
                // cannot fall before the last one queued.
                passStart += info_.duration > 0 ? std::max(info_.duration, passLength) : passLength;
                passLength = 0;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (step == Source::Step::Error) error_ = why;
            if (step == Source::Step::End && !anyFrame) error_ = "the video has no frames";
            ended_ = true;
            arrived_.notify_all();
            return;
        }
    }

    std::unique_ptr<Source> source_;
    engine::VideoOptions options_;
    engine::VideoInfo info_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the worker: room in the queue, or stop
    std::condition_variable arrived_;  // waiters: a frame came, or the end
    std::deque<engine::VideoFrame> queue_;
    bool stop_ = false;
    bool ended_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace

// Decodes one frame as proof that the file plays, beyond its headers being readable. The limits
// passed equal the largest accepted source, so the reported size is not scaled down, only made
// even. `info` is written on success only.
bool FfmpegVideoDecoder::Probe(const std::string& path, engine::VideoInfo* info, std::string* error) {
    Source source;
    if (!source.Open(path, kMaxSourceSide, kMaxSourceSide, error)) return false;
    engine::VideoFrame frame;
    std::string why;
    if (source.Next(frame, &why) != Source::Step::Frame) {
        if (error) *error = why.empty() ? "the video has no frames" : why;
        return false;
    }
    if (info) *info = source.info;
    return true;
}

std::unique_ptr<engine::VideoStream> FfmpegVideoDecoder::Open(const std::string& path,
                                                              const engine::VideoOptions& options,
                                                              std::string* error) {
    auto source = std::make_unique<Source>();
    // Limits below 2 are raised to 2, matching the smallest output size. Only opening errors are
    // reported here; later decoding errors come through the stream's Error().
    if (!source->Open(path, std::max(2, options.maxWidth), std::max(2, options.maxHeight), error))
        return nullptr;
    return std::make_unique<FfmpegStream>(std::move(source), options);
}

}  // namespace platform
