/*
 * Checks ApplyChannelMode, which rewrites a buffer of interleaved 16-bit stereo samples in place
 * according to an atomic mode: 0 stereo, 1 left on both, 2 right on both and 3 swapped. It also
 * checks VidAudioSampleGrabber, whose setters choose that mode and whose SampleCB passes buffers
 * through the same rewrite. Only whole 4-byte frames of 2-channel, 16-bit audio change. A torn
 * tail, other layouts, unknown modes and a null buffer are left alone.
 */
#include "engines/channel_mode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Little-endian 16-bit samples as bytes.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint16_t> samples)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t s : samples) {
        // Low byte first, so 0xA1B2 becomes the bytes B2 then A1.
        bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return bytes;
}

struct RewriteCase {
    const char* name;
    int mode;
    int channels;
    int bits;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> expected;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChannelRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ChannelRewrite, RewritesWholeStereoFramesOnly)
{
    const RewriteCase& c = GetParam();
    std::vector<std::uint8_t> data = c.input;
    std::atomic<int> mode{c.mode};
    // The mode is read from an atomic, the same kind of value the grabber's setters change.
    ApplyChannelMode(data.data(), data.size(), c.channels, c.bits, mode);
    EXPECT_EQ(data, c.expected);
}

std::vector<std::uint8_t> WithTail(std::vector<std::uint8_t> bytes,
                                   std::initializer_list<std::uint8_t> tail)
{
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Two frames with left 0x1111 and right 0x2222, then left 0xA1B2 and right 0xC3D4. Every sample is
// distinct, so mixing samples up, or the bytes within them, fails.
const std::vector<std::uint8_t> kTwoFrames = Bytes({0x1111, 0x2222, 0xA1B2, 0xC3D4});

INSTANTIATE_TEST_SUITE_P(
    Modes, ChannelRewrite,
    ::testing::Values(
        RewriteCase{"StereoUnchanged", 0, 2, 16, kTwoFrames, kTwoFrames},
        RewriteCase{"LeftOnBoth", 1, 2, 16, kTwoFrames, Bytes({0x1111, 0x1111, 0xA1B2, 0xA1B2})},
        RewriteCase{"RightOnBoth", 2, 2, 16, kTwoFrames, Bytes({0x2222, 0x2222, 0xC3D4, 0xC3D4})},
        RewriteCase{"Swapped", 3, 2, 16, kTwoFrames, Bytes({0x2222, 0x1111, 0xC3D4, 0xA1B2})},
        // A torn last frame stays as it is.
        RewriteCase{"OddLengthLeft", 1, 2, 16, WithTail(kTwoFrames, {0x01, 0x02, 0x03}),
                    WithTail(Bytes({0x1111, 0x1111, 0xA1B2, 0xA1B2}), {0x01, 0x02, 0x03})},
        RewriteCase{"OddLengthSwap", 3, 2, 16, WithTail(kTwoFrames, {0x09}),
                    WithTail(Bytes({0x2222, 0x1111, 0xC3D4, 0xA1B2}), {0x09})},
        RewriteCase{"ThreeBytesUntouched", 3, 2, 16, {1, 2, 3}, {1, 2, 3}},
        RewriteCase{"TwoBytesUntouched", 1, 2, 16, {1, 2}, {1, 2}},
        RewriteCase{"EmptyUntouched", 2, 2, 16, {}, {}},
        // Mono and other layouts are not 16-bit stereo: nothing changes.
        RewriteCase{"MonoLeft", 1, 1, 16, kTwoFrames, kTwoFrames},
        RewriteCase{"MonoSwap", 3, 1, 16, kTwoFrames, kTwoFrames},
        RewriteCase{"SixChannels", 3, 6, 16, kTwoFrames, kTwoFrames},
        RewriteCase{"EightBitStereo", 3, 2, 8, kTwoFrames, kTwoFrames},
        RewriteCase{"UnknownMode", 7, 2, 16, kTwoFrames, kTwoFrames}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

TEST(ChannelRewriteNull, NullBufferIsIgnored)
{
    std::atomic<int> mode{kChannelSwap};
    ApplyChannelMode(nullptr, 64, 2, 16, mode);  // must not crash
}

TEST(VidAudioSampleGrabber, SettersSelectModesAndSampleCBRewrites)
{
    VidAudioSampleGrabber grabber;
    EXPECT_EQ(grabber.Mode(), kChannelStereo);

    struct Step {
        // A pointer to a member function, so each step can call a different setter on the same
        // grabber.
        void (VidAudioSampleGrabber::*setter)();
        int mode;
        std::vector<std::uint8_t> expected;
    };
    const Step steps[] = {
        {&VidAudioSampleGrabber::SetLeftChannel, 1, Bytes({0x1111, 0x1111, 0xA1B2, 0xA1B2})},
        {&VidAudioSampleGrabber::SetRightChannel, 2, Bytes({0x2222, 0x2222, 0xC3D4, 0xC3D4})},
        {&VidAudioSampleGrabber::SetSwapChannels, 3, Bytes({0x2222, 0x1111, 0xC3D4, 0xA1B2})},
        {&VidAudioSampleGrabber::SetStereo, 0, kTwoFrames},
    };
    for (const Step& step : steps) {
        (grabber.*step.setter)();
        EXPECT_EQ(grabber.Mode(), step.mode);
        std::vector<std::uint8_t> data = kTwoFrames;
        grabber.SampleCB(data.data(), data.size(), 2, 16);
        EXPECT_EQ(data, step.expected) << "mode " << step.mode;
    }
    // Stereo mode never looks at the buffer, also a missing one.
    grabber.SampleCB(nullptr, 100, 2, 16);
}

}  // namespace
