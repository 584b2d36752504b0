/*
 * Helpers shared by the engine tests. They recognise the end event the main frame acts on, reach a
 * named element inside a playbin's audio sink bin, run the event loop while polling a player's
 * position, and assert that a closed transport refuses every call. They also judge a monitor
 * recording for gaps and clicks from 5 ms RMS windows and per-sample steps.
 */
#include "engine_test_support.h"

#include "engines/bus_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

bool IsEndWhilePlaying(const PlaybinTransport& player, const EngineEvent& event)
{
    // GetEvent fills `code` only for events it decodes. The state test comes first, so an event
    // that arrives while the player is not playing is never decoded.
    long code = 0;
    return player.state == kPlayerPlaying && player.GetEvent(event, &code, nullptr, nullptr) &&
           code == EC_COMPLETE;
}

GstElement* AudioSinkElement(GstElement* pipeline, const char* name)
{
    GstElement* sinkBin = nullptr;
    // g_object_get hands back a new reference, which is released at the end whatever the lookup
    // finds.
    g_object_get(pipeline, "audio-sink", &sinkBin, nullptr);
    if (!sinkBin)
        return nullptr;
    // A sink that is a single element, not a bin, yields null. gst_bin_get_by_name returns its own
    // reference, which passes to the caller.
    GstElement* element = GST_IS_BIN(sinkBin) ? gst_bin_get_by_name(GST_BIN(sinkBin), name) : nullptr;
    gst_object_unref(sinkBin);
    return element;
}

long PumpReadingPosition(PlaybinTransport& player, std::chrono::milliseconds duration)
{
    constexpr std::chrono::milliseconds kTick{30};
    const auto until = std::chrono::steady_clock::now() + duration;
    // Each pass pumps for at most 30 ms, or for what is left. A 100 ms duration pumps 30, 30, 30
    // and 10 ms, reading the position after each pump.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        PumpFor(std::min(left, kTick));
        player.GetPosition();
    }
    return player.GetPosition();
}

void ExpectClosedTransportRefuses(PlaybinTransport& player)
{
    EXPECT_EQ(player.state, kPlayerClosed);
    EXPECT_EQ(player.Run(), 0);
    EXPECT_EQ(player.Pause(), 0);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetDuration(), 0);
    EXPECT_EQ(player.ChangeRate(true), 0.0);
}

void ExpectNoGapOrClick(const std::vector<std::int16_t>& recording, double highestHertz,
                        const std::string& what)
{
    const std::size_t first = FirstLoudFrame(recording, 0.05);
    const std::size_t last = LastLoudFrame(recording, 0.05);
    ASSERT_NE(first, SIZE_MAX) << what;
    // Requires over a second of loud audio, which also keeps the length computed two lines below
    // from wrapping below zero.
    ASSERT_GT(last, first + MonitorRecorder::kRate) << what;
    // Trims 100 ms from each end of the loud part so the tone's own onset and fade are not taken
    // for gaps.
    const std::size_t from = first + MonitorRecorder::kRate / 10;
    const std::vector<float> loud = ChannelOf(recording, 0, from, last - MonitorRecorder::kRate / 10 - from);
    // kRate / 200 samples make a 5 ms window. A partial window at the end is skipped.
    const std::size_t window = MonitorRecorder::kRate / 200;
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= loud.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += double(loud[i]) * loud[i];
        levels.push_back(std::sqrt(sum / double(window)));
    }
    ASSERT_FALSE(levels.empty()) << what;
    std::vector<double> sorted = levels;
    // A partial sort only to the middle element gives the median. With an even count, the upper of
    // the two middle values is used.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double level = sorted[sorted.size() / 2];
    for (std::size_t i = 0; i < levels.size(); ++i)
        ASSERT_GT(levels[i], 0.3 * level)
            << what << ": a gap " << double(from + i * window) / MonitorRecorder::kRate << " s into the recording";
    // A sine with RMS `level` has peak level·√2, and its steepest step between samples is
    // 2π·f/rate times that peak. A step above twice this bound counts as a click.
    const double steepest = 2.0 * M_PI * highestHertz / MonitorRecorder::kRate * level * std::sqrt(2.0);
    for (std::size_t i = 1; i < loud.size(); ++i)
        ASSERT_LT(std::abs(loud[i] - loud[i - 1]), 2.0 * steepest)
            << what << ": a click " << double(from + i) / MonitorRecorder::kRate << " s into the recording";
}
