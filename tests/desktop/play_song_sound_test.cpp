// Songs of each kind played by the real main frame on the test X server and
// the test sound server: screenshots at known song times show the right line
// with the sung part coloured up to the right syllable (or the right CD+G
// picture), and the recording of the sink shows the song was heard.

#include "play_songs.h"
#include "playing_program.h"

#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/song_path.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/tone_bursts.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// How far the sung colour reaches along the line it is on, as a share of
// that line's drawn width.
double SungShare(const QImage& shot)
{
    const PixelExtent sung = ExtentOf(shot, IsSungBlue);
    if (sung.count == 0)
        return 0.0;
    // The line's light pixels in the rows of the sung colour.
    const QImage band = shot.copy(0, sung.top, shot.width(), sung.bottom - sung.top + 1);
    const PixelExtent line = ExtentOf(band, IsLight);
    if (line.count == 0 || line.right <= line.left)
        return 0.0;
    return static_cast<double>(sung.right - line.left) / (line.right - line.left);
}

// The share of `line` that `sung` takes when drawn in the screen's lyric font.
double ShareOf(const CKaraokeScreen& screen, const QString& sung, const QString& line)
{
    const QFontMetricsF metrics(screen.LyricFont());
    return metrics.boundingRect(sung).right() / metrics.boundingRect(line).right();
}

// The program started on the test servers, reading 8-bit lyrics as UTF-8.
class PlaySongSound : public testing::Test {
protected:
    void SetUp() override
    {
        sink = TestSink();
        if (sink.empty())
            GTEST_SKIP() << "PULSE_SERVER is not set: no sound server to play into";
        ASSERT_TRUE(program.ready());
        program.WriteSetting("CodePage", 17);
        ASSERT_TRUE(program.Start());
    }

    std::string sink;
    PlayingProgram program;
};

TEST_F(PlaySongSound, AKarSongShowsItsLineWithTheSungSyllablesAndIsHeard)
{
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().players().midi != nullptr; }))
        << "no MIDI output";
    const fs::path song = WriteFile(program.songs() / "thu.kar", KarSong());

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    program.frame().PlayFile(FromFsPath(song));
    // Its file is read on a worker; it plays once read and started.
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().play().playing == 1; }));
    EXPECT_EQ(program.frame().play().mediaKind, kMediaMidi);
    CKaraokeScreen& screen = program.screen();
    EXPECT_EQ(screen.SongTitle(), QString::fromUtf8("Bài Hát Thử"));

    const QString line = QString::fromUtf8("Một hai ba");
    struct Moment {
        long ms;
        const char* name;
        QString sung;
    };
    const Moment moments[] = {
        {2900, "kar_1_line_shown", QString()},
        {3250, "kar_2_first_syllable", QString::fromUtf8("Một")},
        {3750, "kar_3_second_syllable", QString::fromUtf8("Một hai")},
        {4250, "kar_4_whole_line", line},
    };
    for (const Moment& moment : moments) {
        ASSERT_TRUE(program.PlayTo(moment.ms)) << moment.name;
        const QImage shot = program.GrabPicture(moment.name);
        EXPECT_GT(ExtentOf(shot, IsLight).count, 200) << moment.name << ": no line shown";
        const double share = SungShare(shot);
        if (moment.sung.isEmpty()) {
            EXPECT_EQ(ExtentOf(shot, IsSungBlue).count, 0) << moment.name;
        } else {
            EXPECT_NEAR(share, ShareOf(screen, moment.sung, line), 0.07) << moment.name;
        }
    }
    ASSERT_TRUE(program.PlayTo(8250));
    const QImage second = program.GrabPicture("kar_5_second_line");
    EXPECT_NEAR(SungShare(second), ShareOf(screen, QString::fromUtf8("Dô"), QString::fromUtf8("Dô ta")),
                0.1);

    const std::vector<std::int16_t> heard = recorder.Stop();
    EXPECT_NE(FirstLoudFrame(heard, 0.05), SIZE_MAX) << "nothing was heard";
}

// Tone bursts of `frequency` at the LRC lines' times, as an MP3 of `totalMs`.
fs::path BurstMp3(const fs::path& folder, const char* name, double frequency, int totalMs)
{
    const fs::path wav = WriteFile(folder / "bursts.wav",
                                   ToneBurstWav({{3000, 300, frequency},
                                                 {4000, 300, frequency},
                                                 {8000, 300, frequency}},
                                                totalMs));
    const fs::path mp3 = folder / name;
    return WriteMediaFile(WavToMp3Description(wav.string()), mp3) ? mp3 : fs::path();
}

// The loudest frequency near 440 or 880 Hz over what was heard.
double HeardFrequency(const std::vector<std::int16_t>& heard)
{
    const std::size_t first = FirstLoudFrame(heard, 0.05);
    if (first == SIZE_MAX)
        return 0.0;
    return DominantFrequency(ChannelOf(heard, 0, first, MonitorRecorder::kRate / 5),
                             MonitorRecorder::kRate, 300, 1000, 1.0);
}

TEST_F(PlaySongSound, AnMp3WithAnLrcFileWipesItsLineInTimeAndIsHeard)
{
    const fs::path song = BurstMp3(program.songs(), "bai.mp3", 880, 10000);
    ASSERT_FALSE(song.empty());
    // Found whatever the case of its name.
    WriteFile(program.songs() / "BAI.LRC", kLrcLyrics);

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    program.frame().PlayFile(FromFsPath(song));
    EXPECT_EQ(program.frame().play().mediaKind, kMediaAudio);
    CKaraokeScreen& screen = program.screen();
    // The side file is read on the file worker and comes back through the event loop.
    EXPECT_TRUE(PumpUntil([&] { return screen.SongTitle() == QString::fromUtf8("Bài LRC"); },
                          std::chrono::seconds(5)))
        << screen.SongTitle().toStdString();
    EXPECT_EQ(screen.Subtitle(), QString::fromUtf8("Người Hát"));
    EXPECT_EQ(screen.SmoothWipe(), 1);

    const QString line = QString::fromUtf8("Một hai ba");
    ASSERT_TRUE(program.PlayTo(2900));
    const QImage shown = program.GrabPicture("lrc_1_line_shown");
    EXPECT_GT(ExtentOf(shown, IsLight).count, 200);
    EXPECT_EQ(ExtentOf(shown, IsSungBlue).count, 0);

    // The wipe runs through "Một " while its second lasts.
    ASSERT_TRUE(program.PlayTo(3300));
    const double early = SungShare(program.GrabPicture("lrc_2_wipe_early"));
    ASSERT_TRUE(program.PlayTo(3700));
    const double later = SungShare(program.GrabPicture("lrc_3_wipe_later"));
    const double firstWord = ShareOf(screen, QString::fromUtf8("Một"), line);
    EXPECT_GT(early, 0.0);
    EXPECT_LT(early, later);
    EXPECT_LE(later, firstWord + 0.07);

    // Past the second tag the wipe goes on into "hai ba".
    ASSERT_TRUE(program.PlayTo(6000));
    const double second = SungShare(program.GrabPicture("lrc_4_second_word"));
    EXPECT_GT(second, firstWord + 0.05);
    EXPECT_LE(second, 1.07);

    ASSERT_TRUE(program.PlayTo(8300));
    const std::vector<std::int16_t> heard = recorder.Stop();
    EXPECT_NEAR(HeardFrequency(heard), 880, 5);
}

TEST_F(PlaySongSound, AVideoWithAKaraokeTrackShowsItsPictureAndLyricsAndPlaysTheKaraokeTrack)
{
    // Ten seconds of a dark red picture with a "Music" track at 440 Hz and a
    // "Karaoke" track at 880 Hz.
    const std::string buffers = std::to_string(BuffersFor(10.0));
    const fs::path song = program.songs() / "video.mkv";
    ASSERT_TRUE(WriteMediaFile(
        "matroskamux name=mux ! filesink name=out  "
        "videotestsrc num-buffers=250 pattern=solid-color foreground-color=4284751392 ! "
        "video/x-raw,width=320,height=240,framerate=25/1 ! x264enc speed-preset=ultrafast ! mux.  "
        "audiotestsrc freq=440 samplesperbuffer=1024 num-buffers=" + buffers +
            " ! audio/x-raw,rate=48000 ! taginject tags=\"title=Music\" ! vorbisenc ! mux.  "
            "audiotestsrc freq=880 samplesperbuffer=1024 num-buffers=" + buffers +
            " ! audio/x-raw,rate=48000 ! taginject tags=\"title=Karaoke\" ! vorbisenc ! mux.",
        song));
    WriteFile(program.songs() / "video.lrc", kLrcLyrics);

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    program.frame().PlayFile(FromFsPath(song));
    EXPECT_EQ(program.frame().play().mediaKind, kMediaVideo);
    ASSERT_TRUE(program.PlayTo(2900));
    const QImage shown = program.GrabPicture("video_1_line_shown");
    // The song's own picture (RGB(100,30,32)), not the background video.
    const QRgb songColour = qRgb(100, 30, 32);
    EXPECT_GT(ExtentOf(shown, [&](QRgb p) { return IsNear(p, songColour, 25); }).count,
              shown.width() * shown.height() / 2);
    EXPECT_EQ(ExtentOf(shown, [](QRgb p) { return IsNear(p, kBackgroundColour, 12); }).count, 0);
    EXPECT_GT(ExtentOf(shown, IsLight).count, 200);
    ASSERT_TRUE(program.PlayTo(4500));
    EXPECT_GT(SungShare(program.GrabPicture("video_2_sung")), 0.2);

    // The karaoke track from the first sound on, never a moment of the music.
    const std::vector<std::int16_t> heard = recorder.Stop();
    EXPECT_NEAR(HeardFrequency(heard), 880, 5);
    const std::size_t first = FirstLoudFrame(heard, 0.05);
    ASSERT_NE(first, SIZE_MAX);
    const std::vector<float> start = ChannelOf(heard, 0, first, MonitorRecorder::kRate / 20);
    EXPECT_LT(ToneLevel(start, MonitorRecorder::kRate, 440), ToneLevel(start, MonitorRecorder::kRate, 880) / 10);
}

TEST_F(PlaySongSound, ACdgSongShowsThePictureOfItsTimeOverTheBackground)
{
    const fs::path song = BurstMp3(program.songs(), "cdg song.mp3", 880, 9000);
    ASSERT_FALSE(song.empty());
    WriteFile(program.songs() / "cdg song.cdg", CdgSong());

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    program.frame().PlayFile(FromFsPath(song));
    // The side file is read on the file worker and comes back through the event loop.
    EXPECT_TRUE(PumpUntil([&] { return program.frame().play().lyricDisplayMode == 2; },
                          std::chrono::seconds(5)));
    EXPECT_EQ(program.screen().DisplayMode(), 2);

    auto share = [](const QImage& shot, QRgb colour) {
        return static_cast<double>(ExtentOf(shot, [&](QRgb p) { return IsNear(p, colour, 30); }).count) /
               (shot.width() * shot.height());
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb yellow = qRgb(255, 255, 0);
    struct Moment {
        long ms;
        const char* name;
        double red, yellow;
    };
    // The band covers 42 of 50 tile columns and 6 of 18 tile rows.
    const Moment moments[] = {
        {1500, "cdg_1_before_the_band", 0.0, 0.0},
        {3000, "cdg_2_red_band", 0.28, 0.0},
        {5000, "cdg_3_yellow_band", 0.0, 0.28},
    };
    for (const Moment& moment : moments) {
        ASSERT_TRUE(program.PlayTo(moment.ms)) << moment.name;
        const QImage shot = program.GrabPicture(moment.name);
        EXPECT_NEAR(share(shot, red), moment.red, 0.04) << moment.name;
        EXPECT_NEAR(share(shot, yellow), moment.yellow, 0.04) << moment.name;
        // Around the band the background video shows through the key colour.
        EXPECT_GT(share(shot, kBackgroundColour), 0.5) << moment.name;
    }
    const std::vector<std::int16_t> heard = recorder.Stop();
    EXPECT_NEAR(HeardFrequency(heard), 880, 5);
}

TEST_F(PlaySongSound, AListOfMissingSongsIsWalkedThroughWithoutRecursion)
{
    const QStringList list = {FromFsPath(program.songs() / "gone 1.mp3"),
                              FromFsPath(program.songs() / "gone 2.kar"),
                              FromFsPath(program.songs() / "gone 3.mkv")};
    int row = 0;
    int depth = 0;
    int deepest = 0;
    auto play = [&](int index) {
        ++depth;
        deepest = std::max(deepest, depth);
        program.frame().PlayFile(list[index]);
        --depth;
    };
    program.frame().commands().Register(kCmdNextSong, [&] {
        if (row + 1 < list.size())
            play(++row);
    });
    play(0);
    ASSERT_TRUE(program.RunUntil([&] { return row == 2; }, std::chrono::seconds(30)));
    program.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(program.frame().play().playing, 0);
    EXPECT_EQ(program.screen().StatusText(), QString::fromUtf16(kStatusCannotPlay));
    // Nothing of the songs stays on the screen but the status line.
    EXPECT_TRUE(program.screen().SongTitle().isEmpty());
    EXPECT_EQ(program.screen().GetState(), 0);
    // The idle prompt is back in the middle.
    const QImage shot = program.GrabPicture("missing_songs_status");
    // The status line is drawn in green over the background.
    EXPECT_GT(ExtentOf(shot, [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80; }).count,
              20);
}

}  // namespace
