// What a player's worker answers to the state changes it is asked for: the
// owner of what plays moves its phase on these answers only.
#include "engines/audio_player.h"
#include "engines/engine_notice.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Steps that Answers() takes in turn. kPause, kRun and kStop each ask the player for a state. The
// others wait on the worker or on the sink's first buffer. kWaitHeld and kLetGo act only on the
// hold that kHold put in place. Without it, kWaitHeld fails its expectation and kLetGo does
// nothing.
enum class Step {
    kPause,
    kRun,
    kStop,
    kSettle,   // the worker made every request asked so far
    kHold,     // the sink holds the first buffer, so the preroll waits
    kWaitHeld, // the first buffer reached the sink
    kLetGo,
};

const char* StepName(Step step)
{
    switch (step) {
    case Step::kPause: return "Pause";
    case Step::kRun: return "Run";
    case Step::kStop: return "Stop";
    case Step::kSettle: return "settle";
    case Step::kHold: return "hold";
    case Step::kWaitHeld: return "held";
    case Step::kLetGo: return "let go";
    }
    // Reached only for a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return "?";
}

// Names of the codes these tests expect, used so failures print readable lists. Any code not
// listed here prints as "other".
const char* CodeName(long code)
{
    switch (code) {
    case EC_COMPLETE: return "EC_COMPLETE";
    case EC_ERRORABORT: return "EC_ERRORABORT";
    case EC_STARTED: return "EC_STARTED";
    case EC_START_FAILED: return "EC_START_FAILED";
    case EC_PAUSED: return "EC_PAUSED";
    case EC_RESUMED: return "EC_RESUMED";
    default: return "other";
    }
}

// Joins the code names as "[A, B]", so a mismatch in a case prints both lists in full. An empty
// list gives "[]".
std::string Names(const std::vector<long>& codes)
{
    std::string text;
    for (long code : codes)
        text += std::string(text.empty() ? "" : ", ") + CodeName(code);
    return "[" + text + "]";
}

// Holds the first buffer that reaches a sink's pad until let go.
class FirstBufferHold {
public:
    // Takes a reference to the sink's static pad, which the destructor releases, and installs the
    // probe at once. The hold is in place from construction on.
    explicit FirstBufferHold(GstElement* sink) : pad_(gst_element_get_static_pad(sink, "sink"))
    {
        // The probe is blocking and its callback returns GST_PAD_PROBE_OK, so the pad stays
        // blocked on the first buffer after the callback returns. That buffer stays held until the
        // probe is removed. The callback only raises held_.
        probe_ = gst_pad_add_probe(
            pad_, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
            [](GstPad*, GstPadProbeInfo*, gpointer held) {
                *static_cast<std::atomic<bool>*>(held) = true;
                return GST_PAD_PROBE_OK;
            },
            &held_, nullptr);
    }
    ~FirstBufferHold()
    {
        // The probe is removed before the pad reference is dropped, so no buffer stays blocked
        // behind a destroyed hold.
        LetGo();
        gst_object_unref(pad_);
    }
    void LetGo()
    {
        // std::exchange zeroes probe_ as it removes the probe. A second call, such as the
        // destructor's after kLetGo, then removes nothing.
        if (probe_)
            gst_pad_remove_probe(pad_, std::exchange(probe_, 0));
    }
    bool Held() const { return held_; }

private:
    GstPad* pad_;
    gulong probe_ = 0;
    // Atomic because it is set on the streaming thread and read by PumpUntil on the test thread.
    std::atomic<bool> held_{false};
};

// The audio player with its pipeline in view.
class SeenAudioPlayer : public CDShowAudioPlayer {
public:
    using PlaybinTransport::Pipeline;
};

// Each case opens a fresh player on one of two files made once for the whole suite: a three-second
// tone and 64 KiB of pseudo-random bytes.
class PipelineAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        ASSERT_TRUE(WriteMediaFile(ToneMp3Description(3.0), dir_->path() / "tone.mp3"));
        // A fixed seed gives the same noise bytes on every run, so the failing-start cases see the
        // same input each time.
        std::mt19937 random(11);
        std::string noise(64 * 1024, '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xFF);
        dir_->Write("noise.mp3", noise);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // The answers of the pipeline opened on `file` to `steps`, in order.
    std::vector<long> Answers(const char* file, const std::vector<Step>& steps)
    {
        EventRecorder frame;
        SeenAudioPlayer player;
        // The sink is named "ears" so that kHold can find it by name.
        player.SetAudioSink("fakesink name=ears sync=true");
        EXPECT_TRUE(player.CreateGraph());
        player.mediaPath = dir_->path() / file;
        EXPECT_EQ(player.Open(&frame), S_OK);
        // Declared outside the loop, so the hold made by kHold lasts past that step and later
        // kWaitHeld and kLetGo steps can reach it.
        std::unique_ptr<FirstBufferHold> hold;
        for (Step step : steps) {
            switch (step) {
            case Step::kPause:
                EXPECT_EQ(player.Pause(), 1);
                break;
            case Step::kRun:
                EXPECT_EQ(player.Run(), 1);
                break;
            case Step::kStop:
                EXPECT_EQ(player.Stop(), 1);
                break;
            case Step::kSettle:
                EXPECT_TRUE(player.WaitForRequests());
                break;
            case Step::kHold:
                // The hold takes its own pad reference, so the element found here is released at
                // once. If no element is found, no hold is made.
                if (GstElement* ears = AudioSinkElement(player.Pipeline(), "ears")) {
                    hold = std::make_unique<FirstBufferHold>(ears);
                    gst_object_unref(ears);
                }
                break;
            case Step::kWaitHeld:
                // hold is tested first, so a missing hold fails this expectation rather than being
                // dereferenced. The first buffer gets ten seconds to arrive.
                EXPECT_TRUE(hold && PumpUntil([&] { return hold->Held(); }, 10s));
                break;
            case Step::kLetGo:
                if (hold)
                    hold->LetGo();
                break;
            }
        }
        // Waits for every request still queued, then pumps events for 100 ms so the worker's
        // answers reach the recorder before they are read.
        EXPECT_TRUE(player.WaitForRequests());
        PumpFor(100ms);
        std::vector<long> codes;
        for (const auto& record : frame.records) {
            EngineEvent event(static_cast<QEvent::Type>(record.type), record.generation, record.code);
            long code = 0;
            // Every recorded event is handed back to the player. Only the events GetEvent accepts,
            // with the code it gives, make the answer list, in recorded order.
            if (player.GetEvent(event, &code, nullptr, nullptr))
                codes.push_back(code);
        }
        // Read while the player is still open. It is kept in a member because Answers already
        // returns the codes.
        startPending_ = player.StartPending();
        // The held buffer is let go before Close, so the pad is no longer blocked when the
        // pipeline goes down.
        hold.reset();
        player.Close();
        return codes;
    }

    static TempDir* dir_;
    bool startPending_ = false;
};

TempDir* PipelineAnswers::dir_ = nullptr;

TEST_F(PipelineAnswers, EachStateReachedAsLastAskedIsAnswered)
{
    using enum Step;
    struct Case {
        const char* what;
        const char* file;
        std::vector<Step> steps;
        std::vector<long> answers;
    };
    // Each case lists the steps and the codes expected in order. The preroll cases use kHold and
    // kWaitHeld to ask a second state while the first buffer is stuck at the sink.
    const Case cases[] = {
        {"a start asked to pause stands paused", "tone.mp3", {kPause, kSettle}, {EC_PAUSED}},
        {"paused, then played", "tone.mp3", {kPause, kSettle, kRun, kSettle}, {EC_PAUSED, EC_STARTED}},
        {"played outright", "tone.mp3", {kRun, kSettle}, {EC_STARTED}},
        {"paused and resumed",
         "tone.mp3",
         {kPause, kSettle, kRun, kSettle, kPause, kSettle, kRun, kSettle},
         {EC_PAUSED, EC_STARTED, EC_PAUSED, EC_RESUMED}},
        {"stopped and played again", "tone.mp3", {kRun, kSettle, kStop, kSettle, kRun, kSettle},
         {EC_STARTED, EC_RESUMED}},
        {"a pause asked twice", "tone.mp3", {kPause, kSettle, kPause, kSettle}, {EC_PAUSED, EC_PAUSED}},
        {"played while it plays", "tone.mp3", {kRun, kSettle, kRun, kSettle}, {EC_STARTED}},
        {"a pause overtaken by a play while prerolling",
         "tone.mp3",
         {kHold, kPause, kWaitHeld, kRun, kLetGo, kSettle},
         {EC_STARTED}},
        {"a play overtaken by a pause while prerolling",
         "tone.mp3",
         {kHold, kRun, kWaitHeld, kPause, kLetGo, kSettle},
         {EC_STARTED, EC_PAUSED}},
        // The singer's pause during a start: the play still waiting its turn
        // is never made, the start stands paused.
        {"a play waiting behind a preroll, taken back by a pause",
         "tone.mp3",
         {kHold, kPause, kWaitHeld, kRun, kPause, kLetGo, kSettle},
         {EC_PAUSED, EC_PAUSED}},
        {"a start asked to pause that fails", "noise.mp3", {kPause, kSettle}, {EC_START_FAILED}},
        {"the failed start asked to play after", "noise.mp3", {kPause, kSettle, kRun, kSettle},
         {EC_START_FAILED}},
        {"a start asked to play that fails", "noise.mp3", {kPause, kRun, kSettle}, {EC_START_FAILED}},
    };
    for (const Case& c : cases) {
        std::string steps;
        for (Step step : c.steps)
            steps += std::string(steps.empty() ? "" : ", ") + StepName(step);
        SCOPED_TRACE(std::string(c.what) + ": " + steps);
        const std::vector<long> answers = Answers(c.file, c.steps);
        EXPECT_EQ(Names(answers), Names(c.answers));
        // Pending until it played or failed; standing paused is neither.
        const bool played = std::count(answers.begin(), answers.end(), EC_STARTED) > 0;
        const bool failed = std::count(answers.begin(), answers.end(), EC_START_FAILED) > 0;
        EXPECT_EQ(startPending_, !played && !failed);
    }
}

// Runs pairs of message type and code through DecodeEngineEvent. Completion and the two aborts
// give a notice. Every answer code the test above expects gives kNone, under the audio and the
// video type alike.
TEST(EngineNotice, TheWorkersAnswersAreNoNoticeOfTheSong)
{
    struct Case {
        int type;
        long code;
        EngineNotice notice;
    };
    const Case cases[] = {
        {WM_AUDIO_GRAPH_EVENT, EC_COMPLETE, EngineNotice::kEnded},
        {WM_VIDEO_GRAPH_EVENT, EC_ERRORABORT, EngineNotice::kBroken},
        {WM_VIDEO_GRAPH_EVENT, EC_USERABORT, EngineNotice::kBroken},
        {WM_AUDIO_GRAPH_EVENT, EC_STARTED, EngineNotice::kNone},
        {WM_AUDIO_GRAPH_EVENT, EC_START_FAILED, EngineNotice::kNone},
        {WM_VIDEO_GRAPH_EVENT, EC_AUDIO_STREAM, EngineNotice::kNone},
        {WM_AUDIO_GRAPH_EVENT, EC_PAUSED, EngineNotice::kNone},
        {WM_VIDEO_GRAPH_EVENT, EC_PAUSED, EngineNotice::kNone},
        {WM_AUDIO_GRAPH_EVENT, EC_RESUMED, EngineNotice::kNone},
        {WM_VIDEO_GRAPH_EVENT, EC_RESUMED, EngineNotice::kNone},
    };
    for (const Case& c : cases) {
        // Every case uses generation 1, so only type and code vary between cases.
        const EngineEvent event(static_cast<QEvent::Type>(c.type), 1, c.code);
        EXPECT_EQ(DecodeEngineEvent(event), c.notice) << CodeName(c.code) << " of " << c.type;
    }
}

}  // namespace
