/*
 * Builds each engine through a factory and drives it only through the MediaEngine interface with
 * nothing open. The state must read closed and every transport call must return 0. Seek, the
 * volume, pitch and channel setters and Close must leave it closed.
 */
#include "engines/media_engine.h"

#include "engines/audio_player.h"
#include "engines/video_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every engine, reached through the controller's interface, refuses to act
// while nothing is open.
TEST(MediaEngine, ClosedEnginesRefuseThroughTheSharedInterface)
{
    const std::function<std::unique_ptr<MediaEngine>()> makers[] = {
        [] { return std::make_unique<CDShowAudioPlayer>(); },
        [] { return std::make_unique<CDShowPlayer>(1); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<MediaEngine> engine = make();
        EXPECT_EQ(engine->GetState(), kPlayerClosed);
        EXPECT_EQ(engine->Run(), 0);
        EXPECT_EQ(engine->Pause(), 0);
        EXPECT_EQ(engine->Stop(), 0);
        EXPECT_EQ(engine->GetPosition(), 0);
        EXPECT_EQ(engine->GetDuration(), 0);
        EXPECT_EQ(engine->ChangeRate(true), 0.0);
        // These calls return nothing, so their only check is that the state still reads closed
        // after Close.
        engine->Seek(10'000'000);
        engine->SetVolume(-625);
        engine->SetPitch(1);
        engine->SetLeftChannel();
        engine->SetStereo();
        engine->Close();
        EXPECT_EQ(engine->GetState(), kPlayerClosed);
    }
}

}  // namespace
