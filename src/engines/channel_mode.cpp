/*
 * Rewrites 16-bit stereo PCM in place by channel mode: ApplyChannelMode copies or swaps the two
 * 2-byte samples of each 4-byte frame, and the grabber's SampleCB hands it the grabber's atomic
 * mode, skipping the pass entirely in stereo mode.
 */
#include "engines/channel_mode.h"

#include <utility>

void ApplyChannelMode(std::uint8_t* data, std::size_t length, int channels, int bitsPerSample,
                      const std::atomic<int>& mode)
{
    if (!data || channels != 2 || bitsPerSample != 16)
        return;
    // Whole frames only: a torn last frame is never touched.
    const std::size_t frames = length / 4;
    // Example: a length of 10 gives 2 frames, and bytes 8 and 9 stay as they are.
    for (std::size_t i = 0; i < frames; ++i) {
        std::uint8_t* frame = data + i * 4;
        // Bytes 0-1 hold one sample and 2-3 the other; an unknown mode value leaves the frame
        // unchanged.
        switch (mode.load(std::memory_order_relaxed)) {
        case kChannelLeft:
            frame[2] = frame[0];
            frame[3] = frame[1];
            break;
        case kChannelRight:
            frame[0] = frame[2];
            frame[1] = frame[3];
            break;
        case kChannelSwap:
            std::swap(frame[0], frame[2]);
            std::swap(frame[1], frame[3]);
            break;
        default:
            break;
        }
    }
}

void VidAudioSampleGrabber::SampleCB(std::uint8_t* data, std::size_t length, int channels,
                                     int bitsPerSample) const
{
    if (Mode() == kChannelStereo)
        return;
    ApplyChannelMode(data, length, channels, bitsPerSample, mode_);
}
