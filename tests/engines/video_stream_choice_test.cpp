// A song video's audio track: chosen before a sound is heard and without a
// seek at the start, switched later from a settled pipeline without ever
// wedging its worker.
#include "engines/engine_notice.h"
#include "engines/gst_helpers.h"
#include "engines/video_player.h"

#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const QRect kWindow(0, 0, 320, 240);

// What reaches the song's sound sink: the flushes, and the pitch of the
// first tenth of a second it plays (rising zero crossings of the left
// channel). It can hold the first buffer until the test lets it go, as a
// slow sink holds the preroll.
class SinkWatch {
public:
    static constexpr long kFirstFrames = 4800;

    explicit SinkWatch(GstElement* sink) : sink_(sink)
    {
        pad_ = gst_element_get_static_pad(sink_, "sink");
        flushProbe_ = gst_pad_add_probe(pad_, GST_PAD_PROBE_TYPE_EVENT_FLUSH, &OnFlush, this, nullptr);
        handler_ = g_signal_connect(sink_, "handoff", G_CALLBACK(&OnHandoff), this);
    }
    ~SinkWatch()
    {
        LetGo();
        g_signal_handler_disconnect(sink_, handler_);
        gst_pad_remove_probe(pad_, flushProbe_);
        gst_object_unref(pad_);
        gst_object_unref(sink_);
    }
    // Holds the first buffer at the sink until LetGo.
    void HoldFirstBuffer()
    {
        holdProbe_ = gst_pad_add_probe(
            pad_, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
            &OnHeld, this, nullptr);
    }
    void LetGo()
    {
        if (holdProbe_)
            gst_pad_remove_probe(pad_, std::exchange(holdProbe_, 0));
    }
    bool Held() const { return held_; }
    int Flushes() const { return flushes_; }
    bool FirstHeard() const { return frames_ >= kFirstFrames; }
    double FirstHertz() const
    {
        std::lock_guard lock(mutex_);
        return frames_ ? crossings_ * 48000.0 / static_cast<double>(frames_) : 0.0;
    }

private:
    static GstPadProbeReturn OnFlush(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_START)
            ++static_cast<SinkWatch*>(self)->flushes_;
        return GST_PAD_PROBE_OK;
    }
    static GstPadProbeReturn OnHeld(GstPad*, GstPadProbeInfo*, gpointer self)
    {
        static_cast<SinkWatch*>(self)->held_ = true;
        return GST_PAD_PROBE_OK;  // blocked until the probe goes
    }
    static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data)
    {
        auto* self = static_cast<SinkWatch*>(data);
        GstMapInfo map;
        if (self->frames_ >= kFirstFrames || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        std::lock_guard lock(self->mutex_);
        for (std::size_t i = 0; i + 4 <= map.size && self->frames_ < kFirstFrames; i += 4) {
            std::int16_t left;
            std::memcpy(&left, map.data + i, 2);
            if (self->last_ < 0 && left >= 0)
                ++self->crossings_;
            self->last_ = left;
            ++self->frames_;
        }
        gst_buffer_unmap(buffer, &map);
    }

    GstElement* sink_;
    GstPad* pad_ = nullptr;
    gulong flushProbe_ = 0;
    gulong holdProbe_ = 0;
    gulong handler_ = 0;
    std::atomic<bool> held_{false};
    std::atomic<int> flushes_{0};
    mutable std::mutex mutex_;
    std::atomic<long> frames_{0};
    long crossings_ = 0;
    std::int16_t last_ = 0;
};

class VideoStreamChoice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(EnsureGstInitialized());
        media_ = new TempDir;
        ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), media_->path() / "two.mkv"));
    }
    static void TearDownTestSuite()
    {
        delete media_;
        media_ = nullptr;
    }
    static fs::path Two() { return media_->path() / "two.mkv"; }

    void SetUp() override { picture_.eventTarget = &events_; }

    // Opens a song video whose sound goes into a watched sink.
    void Open(const fs::path& path)
    {
        player_.SetAudioSink("fakesink name=ears sync=true signal-handoffs=true");
        player_.SetMediaPath(path, 0);
        player_.SetBackgroundSource(kBackgroundVideo);
        ASSERT_TRUE(player_.CreateGraph());
        ASSERT_EQ(player_.Open(&picture_, &kWindow), S_OK);
        GstElement* ears = AudioSinkElement(player_.Pipeline(), "ears");
        ASSERT_NE(ears, nullptr);
        watch_ = std::make_unique<SinkWatch>(ears);
    }
    // Events of the open pipeline with `code`.
    int Answers(long code) const
    {
        int count = 0;
        for (const auto& record : events_.records) {
            EngineEvent event(static_cast<QEvent::Type>(record.type), record.generation, record.code);
            long got = 0;
            if (player_.GetEvent(event, &got, nullptr, nullptr) && got == code)
                ++count;
        }
        return count;
    }
    gint CurrentAudio() const
    {
        gint current = -1;
        g_object_get(player_.Pipeline(), "current-audio", &current, nullptr);
        return current;
    }

    static TempDir* media_;
    EventRecorder events_;
    RecordingPicture picture_;
    CDShowPlayer player_{1};
    std::unique_ptr<SinkWatch> watch_;
};

TempDir* VideoStreamChoice::media_ = nullptr;

TEST_F(VideoStreamChoice, TheStartsTrackIsTheFirstHeardWithoutASeek)
{
    enum class When { kBeforePause, kAfterPause, kAfterRun, kOnceTheFirstSoundLeft };
    struct Case {
        const char* what;
        When when;
        int track;
        double hertz;
        int flushes;  // at the sink before the start plays
    };
    const Case cases[] = {
        {"karaoke asked before Pause", When::kBeforePause, kKaraokeTrack, 880.0, 0},
        {"music asked before Pause", When::kBeforePause, kMusicTrack, 440.0, 0},
        {"karaoke asked right after Pause", When::kAfterPause, kKaraokeTrack, 880.0, 0},
        {"karaoke asked right after Run", When::kAfterRun, kKaraokeTrack, 880.0, 0},
        // Too late for the first sound, which the preroll holds: one flush
        // from the start drops it.
        {"karaoke asked once the first sound left", When::kOnceTheFirstSoundLeft, kKaraokeTrack, 880.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Two());
        if (c.when == When::kOnceTheFirstSoundLeft)
            watch_->HoldFirstBuffer();
        if (c.when == When::kBeforePause) {
            EXPECT_FALSE(player_.SelectDefaultAudioTrack(c.track)) << "made later, at the first sound";
        }
        ASSERT_EQ(player_.Pause(), 1);
        if (c.when == When::kAfterPause)
            player_.SelectDefaultAudioTrack(c.track);
        if (c.when == When::kOnceTheFirstSoundLeft) {
            ASSERT_TRUE(PumpUntil([&] { return watch_->Held(); }, 10s));
            player_.SelectDefaultAudioTrack(c.track);
            watch_->LetGo();
        }
        ASSERT_EQ(player_.Run(), 1);
        if (c.when == When::kAfterRun)
            player_.SelectDefaultAudioTrack(c.track);
        ASSERT_TRUE(PumpUntil([&] { return Answers(EC_STARTED) == 1; }, 10s));
        EXPECT_EQ(watch_->Flushes(), c.flushes);
        EXPECT_EQ(Answers(EC_AUDIO_STREAM), 1);
        EXPECT_EQ(player_.GetAudioStreamCount(), 2);
        EXPECT_EQ(player_.GetCurrentAudioStream(), c.track == kKaraokeTrack ? 2 : 1);
        ASSERT_TRUE(PumpUntil([&] { return watch_->FirstHeard(); }, 5s));
        EXPECT_NEAR(watch_->FirstHertz(), c.hertz, 20.0) << "the first tenth of a second heard";
        EXPECT_EQ(CurrentAudio(), c.track == kKaraokeTrack ? 1 : 0);
        watch_.reset();
        player_.Close();
    }
}

TEST_F(VideoStreamChoice, TheEventTellsTheStreamBeforeTheStartsAnswer)
{
    Open(Two());
    player_.SelectDefaultAudioTrack(kKaraokeTrack);
    ASSERT_EQ(player_.Pause(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Answers(EC_PAUSED) == 1; }, 10s));
    ASSERT_EQ(events_.records.size(), 2u);
    EXPECT_EQ(events_.records[0].code, EC_AUDIO_STREAM);
    EXPECT_EQ(events_.records[0].param1, 2);
    EXPECT_EQ(events_.records[1].code, EC_PAUSED);
}

// Ctrl+F12 on a song that plays or stands paused: the other track is heard
// from where the song stands, and the worker is free again. A stream
// switched away while a paused sink or a full queue holds its thread, then a
// flushing seek, used to keep the worker inside GStreamer for good.
TEST_F(VideoStreamChoice, ATrackSwitchNeverWedgesTheWorker)
{
    struct Case {
        const char* what;
        bool paused;
        int number;   // the stream switched to (1-based)
        gint current; // playbin's number of it
    };
    const Case cases[] = {
        {"paused, to the second stream", true, 2, 1},
        {"playing, to the second stream", false, 2, 1},
        {"paused, back to the first stream", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Two());
        // The first stream plays when nothing is chosen.
        ASSERT_EQ(player_.Pause(), 1);
        ASSERT_EQ(player_.Run(), 1);
        ASSERT_TRUE(PumpUntil([&] { return Answers(EC_STARTED) == 1; }, 10s));
        if (c.number == 1) {
            player_.SelectAudioStream(2);
            ASSERT_TRUE(player_.WaitForRequests());
            ASSERT_TRUE(PumpUntil([&] { return CurrentAudio() == 1; }, 5s));
        }
        if (c.paused) {
            ASSERT_EQ(player_.Pause(), 1);
        }
        ASSERT_TRUE(player_.WaitForRequests());
        // Let the queues before the sinks fill.
        PumpReadingPosition(player_, 300ms);
        const long stood = player_.GetPosition();
        player_.SelectAudioStream(c.number);
        EXPECT_TRUE(player_.WaitForRequests(10s)) << "the worker stays inside GStreamer";
        EXPECT_EQ(player_.GetCurrentAudioStream(), c.number);
        if (c.paused) {
            ASSERT_EQ(player_.Run(), 1);
        }
        EXPECT_TRUE(PumpUntil([&] { return CurrentAudio() == c.current; }, 5s));
        EXPECT_GE(PumpReadingPosition(player_, 200ms), stood - 100) << "it goes on from where it stood";
        EXPECT_TRUE(player_.WaitForRequests(10s));
        watch_.reset();
        player_.Close();
    }
}

}  // namespace
