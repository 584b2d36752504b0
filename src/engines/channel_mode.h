#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Which side of a stereo song the listener hears on each speaker.
enum ChannelMode : int {
    kChannelStereo = 0,  // both channels unchanged
    kChannelLeft = 1,    // the left channel on both sides
    kChannelRight = 2,   // the right channel on both sides
    kChannelSwap = 3,    // left and right exchanged
};

// Rewrites interleaved 16-bit stereo PCM in place by `mode`, frame by frame over
// every complete 4-byte frame of `length` bytes. The mode is read again for each
// frame, so a change from another thread takes effect at the next frame. Any
// other layout (mono, 24-bit, more channels) and a null buffer are left alone.
void ApplyChannelMode(std::uint8_t* data, std::size_t length, int channels, int bitsPerSample,
                      const std::atomic<int>& mode);

// The channel-mode rewrite a player keeps for its whole life. The UI thread
// sets the mode; the streaming thread only reads it through SampleCB.
class VidAudioSampleGrabber {
public:
    VidAudioSampleGrabber() = default;
    VidAudioSampleGrabber(const VidAudioSampleGrabber&) = delete;
    VidAudioSampleGrabber& operator=(const VidAudioSampleGrabber&) = delete;

    // Set the channel mode to 0, 1, 2, 3; effective from the next frame.
    void SetStereo() { mode_.store(kChannelStereo, std::memory_order_relaxed); }
    void SetLeftChannel() { mode_.store(kChannelLeft, std::memory_order_relaxed); }
    void SetRightChannel() { mode_.store(kChannelRight, std::memory_order_relaxed); }
    void SetSwapChannels() { mode_.store(kChannelSwap, std::memory_order_relaxed); }

    // The current ChannelMode.
    int Mode() const { return mode_.load(std::memory_order_relaxed); }
    // Rewrites one decoded buffer in place; returns at once in stereo mode.
    void SampleCB(std::uint8_t* data, std::size_t length, int channels, int bitsPerSample) const;

private:
    std::atomic<int> mode_{kChannelStereo};
};
