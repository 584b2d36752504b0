#include "engine_test_support.h"

#include "engines/bus_events.h"

#include <gtest/gtest.h>

bool IsEndWhilePlaying(const PlaybinTransport& player, const EngineEvent& event)
{
    long code = 0;
    return player.state == kPlayerPlaying && player.GetEvent(event, &code, nullptr, nullptr) &&
           code == EC_COMPLETE;
}

GstElement* AudioSinkElement(GstElement* pipeline, const char* name)
{
    GstElement* sinkBin = nullptr;
    g_object_get(pipeline, "audio-sink", &sinkBin, nullptr);
    if (!sinkBin)
        return nullptr;
    GstElement* element = GST_IS_BIN(sinkBin) ? gst_bin_get_by_name(GST_BIN(sinkBin), name) : nullptr;
    gst_object_unref(sinkBin);
    return element;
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
