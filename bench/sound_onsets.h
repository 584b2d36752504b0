/*
 * Finds where each burst of sound begins in a stereo recording, and places it in monotonic time
 * using the recording's frame stamps.
 */
#pragma once

#include "support/sink_monitor.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Capture times (monotonic ns) of the sound onsets in `heard`: the first frame
// above a fifth of the loudest after 200 ms below it.
inline std::vector<double> Onsets(const SinkMonitor::Recording& heard)
{
    // Samples are interleaved left and right, two to a frame; one peak over all of them sets the
    // loudness bar.
    const std::size_t frames = heard.samples.size() / 2;
    float loudest = 0;
    for (float s : heard.samples)
        loudest = std::max(loudest, std::abs(s));
    std::vector<double> onsets;
    std::size_t quietSince = 0;
    bool any = false;
    // Only loud frames move quietSince, so it holds the last loud frame, and a gap of more than
    // kRecordRate / 5 frames starts a new onset.
    for (std::size_t f = 0; f < frames; ++f) {
        const float level = std::max(std::abs(heard.samples[2 * f]), std::abs(heard.samples[2 * f + 1]));
        if (level < loudest / 5)
            continue;
        if (!any || f - quietSince > kRecordRate / 5) {
            // Finds the last stamp at or before frame f and adds the time of the frames since it;
            // with no such stamp, the onset is dropped.
            const auto stamp = std::upper_bound(heard.stamps.begin(), heard.stamps.end(), f,
                                                [](std::size_t x, const auto& s) { return x < s.first; });
            if (stamp != heard.stamps.begin()) {
                const auto& [frame, time] = *std::prev(stamp);
                onsets.push_back(static_cast<double>(time) +
                                 static_cast<double>(f - frame) * 1e9 / kRecordRate);
            }
        }
        any = true;
        quietSince = f;
    }
    return onsets;
}
