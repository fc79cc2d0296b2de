// The platform's decoders of pictures and videos fetched at run time, on the creatives the build
// makes (tools/creatives): what decodes, what is refused before any pixel is made, and a video's
// frames in time order across a loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Files.h"
#include "platform/common/FfmpegVideoDecoder.h"
#include "platform/common/SdlImageDecoder.h"
#include "support/TempDir.h"

namespace {

// build/<kind>/creatives, beside build/<kind>/tools/devserver/hexstack-devserver.
std::string Creative(const std::string& name) {
    // The three steps up from the server's binary go through devserver and tools to build/<kind>.
    return (std::filesystem::path(HEXSTACK_DEVSERVER_BINARY).parent_path().parent_path().parent_path() /
            "creatives" / name)
        .string();
}

// A file that cannot be read gives an empty string, which the decoder then refuses, so a missing
// creative shows up as a failed decode.
std::string Bytes(const std::string& path) {
    return engine::Files::ReadAll(path).value_or("");
}

}  // namespace

TEST(SdlImageDecoder, DecodesTheCreativesAndRefusesWhatIsNoPicture) {
    platform::SdlImageDecoder decoder;
    engine::DecodedImage image;
    std::string why;
    ASSERT_TRUE(decoder.Decode(Bytes(Creative("full-portrait.png")), 4096, image, &why)) << why;
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 1280);
    // Four bytes for each pixel with no padding between rows: 720 x 1280 x 4 = 3,686,400.
    ASSERT_EQ(image.rgba.size(), 720u * 1280 * 4);
    EXPECT_EQ(image.rgba[3], 255);  // opaque

    std::string png = Bytes(Creative("icon.png"));
    struct Case {
        const char* name;
        std::string bytes;
        int maxSide;
        const char* why;
    };
    std::string huge = png;
    // Bytes 16 to 23 of a PNG hold its width and height, four bytes each with the highest first.
    // Setting bytes 17 and 21 to 1 and the rest to 0 makes both 00 01 00 00, which is 65536. The
    // refusal must name the size, so it is checked before any pixels are decoded.
    for (int i = 16; i < 24; ++i) huge[i] = i % 4 == 1 ? '\x01' : '\0';  // 65536 x 65536 stated
    // The header survives the cut, so the size check passes and the failure comes from decoding
    // the pixels.
    std::string cut = png.substr(0, png.size() / 2);
    for (const Case& c : {Case{"text", "not a picture at all", 4096, "not a PNG or JPEG"},
                          Case{"empty", "", 4096, "not a PNG or JPEG"},
                          Case{"a header stating a huge picture", huge, 4096, "larger than 4096"},
                          Case{"larger than asked", png, 100, "larger than 100"},
                          Case{"cut in half", cut, 4096, "does not decode"}}) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(decoder.Decode(c.bytes, c.maxSide, image, &reason));
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
    }
}

TEST(FfmpegVideoDecoder, ProbesVideosAndRefusesPicturesAndJunk) {
    platform::FfmpegVideoDecoder decoder;
    engine::VideoInfo info;
    std::string why;
    ASSERT_TRUE(decoder.Probe(Creative("video-landscape.mp4"), &info, &why)) << why;
    EXPECT_EQ(info.sourceWidth, 640);
    EXPECT_EQ(info.sourceHeight, 360);
    EXPECT_NEAR(info.duration, 6.0, 0.1);
    EXPECT_NEAR(info.frameRate, 24.0, 0.01);

    testing_support::TempDir dir("hexstack-video");
    std::string junk = dir / "junk.mp4";
    std::ofstream(junk) << std::string(5000, 'x');
    std::string half = dir / "half.mp4";
    std::ofstream(half) << Bytes(Creative("video-portrait.mp4")).substr(0, 600);  // cut in its header
    // FFmpeg can read a PNG as a video of one frame, so the picture has to be refused on purpose.
    // The other paths fail because there is no video to read.
    for (const std::string& path : {Creative("icon.png"), junk, half, dir / "missing.mp4"}) {
        SCOPED_TRACE(path);
        std::string reason;
        // Probe is also called without a place for the info, when only the answer and the reason
        // matter.
        EXPECT_FALSE(decoder.Probe(path, nullptr, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(decoder.Open(path, {}, &reason), nullptr);
    }
}

TEST(FfmpegVideoDecoder, HandsOutFramesScaledAndInTimeOrderAcrossALoop) {
    platform::FfmpegVideoDecoder decoder;
    engine::VideoOptions options;
    // The limits are a box to fit into with the shape kept: 640 x 360 is halved to 320 x 180, not
    // stretched to a square.
    options.maxWidth = 320;
    options.maxHeight = 320;
    options.loop = true;
    std::string why;
    auto stream = decoder.Open(Creative("video-landscape.mp4"), options, &why);
    ASSERT_NE(stream, nullptr) << why;
    EXPECT_EQ(stream->Info().width, 320);
    EXPECT_EQ(stream->Info().height, 180);
    double last = -1;
    int frames = 0;
    // Steps of 1/48 s are half as long as a frame at 24 frames a second, so no frame is passed
    // over and about every second step finds nothing new.
    for (double t = 0; t < 8.0; t += 1.0 / 48) {
        // Waiting for the decoder keeps a slow machine from missing frames, which would upset the
        // count below.
        ASSERT_TRUE(stream->WaitForFrame(t, 5000)) << "at " << t;
        engine::VideoFrame frame;
        if (!stream->FrameAt(t, frame)) continue;
        // Times go on growing across the loop: the second pass continues after 6 s and does not
        // start again at 0.
        EXPECT_GT(frame.time, last);
        EXPECT_LE(frame.time, t);
        EXPECT_EQ(frame.rgba.size(), 320u * 180 * 4);
        last = frame.time;
        ++frames;
    }
    // 8 s at 24 frames a second is 192: 144 from the 6 s of the first pass and 48 from 2 s of the
    // second.
    EXPECT_NEAR(frames, 8 * 24, 3) << "every frame of the first pass and a third of the second";
    EXPECT_GT(last, 7.5);
    EXPECT_FALSE(stream->Ended());
    EXPECT_EQ(stream->Error(), "");
}
