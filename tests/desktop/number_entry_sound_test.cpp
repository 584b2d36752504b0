// Song numbers typed as real key presses on the video window of the real
// main frame: the preview title shows under the digits, and Enter plays (or
// queues, while a song plays) a song from a song folder, a song taken out of
// a MIDI DVD data file and a song from an encrypted zip archive, each heard
// at the test sink.

#include "playing_program.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "control/song_opener.h"
#include "control/song_path.h"
#include "control/song_reservations.h"
#include "lists/song_list_model.h"
#include "platform/profile.h"
#include "screen/lyrics_layer.h"
#include "songs/midi_dvd.h"
#include "songs/midi_dvd_builder.h"
#include "songs/zip_writer.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/tone_bursts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Ends the song that plays, as the Stop command does.
void StopSong(CMainFrame& frame)
{
    // As a song's end leaves it: taken down once, nothing current.
    frame.playback()->opener().LeaveSong();
}

fs::path WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An MP3 of a steady tone, as bytes.
std::string ToneMp3(const fs::path& folder, double frequency)
{
    const fs::path wav = WriteFile(folder / "tone.wav", ToneBurstWav({{0, 5000, frequency}}, 5200));
    const fs::path mp3 = folder / "tone.mp3";
    if (!WriteMediaFile(WavToMp3Description(wav.string()), mp3))
        return {};
    std::string bytes = ReadFile(mp3);
    fs::remove(wav);
    fs::remove(mp3);
    return bytes;
}

// Presses `keys` (xdotool key names) with the pointer over `at`: without a
// window manager the keyboard follows the pointer.
bool PressKeys(QPoint at, const QStringList& keys)
{
    QStringList arguments{"mousemove", QString::number(at.x()), QString::number(at.y()), "key",
                          "--delay", "60"};
    arguments += keys;
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool IsTitleBlue(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) > 190;
}

bool IsWhite(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// The lyrics layer as it is drawn now, also written as screenshots/<name>.png.
QImage GrabLyricsLayer(PlayingProgram& program, const char* name)
{
    QCoreApplication::processEvents();
    const QImage image =
        program.video().Lyrics()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

// The part of the layer above the typed number, where the look-up result
// is drawn (the number's top is 182 logical pixels above the centre).
QImage AboveTheNumber(const QImage& layer)
{
    return layer.copy(0, 0, layer.width(), layer.height() * (540 - 182) / 1080);
}

// Where the number itself is drawn, down to the centre.
QImage TheNumber(const QImage& layer)
{
    const int top = layer.height() * (540 - 182) / 1080;
    return layer.copy(0, top, layer.width(), layer.height() / 2 - top);
}

struct TypedSong {
    const char* name;
    QStringList keys;      // the digits, then Enter
    QString number;
    QString preview;
    int kind;
    QString playing;       // the path that plays
    double frequency;      // what is heard
};

}  // namespace

TEST(NumberEntrySound, TypedNumbersPlayAFolderSongAMidiDvdSongAndAnEncryptedZipSong)
{
    REQUIRE_TEST_SINK();
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("CodePage", 17);
    program.WriteSetting("ReservedListEnable", 1);
    const fs::path songs = program.songs();
    const fs::path dvd = songs / "dvd";
    fs::create_directories(dvd);
    {
        Profile settings(program.settingsPath());
        settings.WriteString("Setup", "SongsLocation1", FromFsPath(songs));
        settings.WriteString("Setup", "Custom1DVDLocation", FromFsPath(dvd));
        settings.WriteString("Setup", "ZipPassword", "k3y9");
    }

    // A song folder song with its LRC file.
    const std::string tone440 = ToneMp3(songs, 440);
    ASSERT_FALSE(tone440.empty());
    const fs::path folderSong = WriteFile(songs / "123456 Bài Ca.mp3", tone440);
    WriteFile(songs / "123456 Bài Ca.lrc", "[ti:Bài Ca Số Một]\n[00:00.50]La la\n");
    // A MIDI DVD song: E5 on the piano for four seconds.
    const std::optional<MidiDvdSlot> slot = FindMidiDvdSlot(300010);
    WriteFile(dvd / "HOTDOG00.DAT",
              DvdBuilder()
                  .Song(slot->index, DvdSong(LyricPayload("CON DUONG XUA   ", {{'L', 10}, {'a', 60}}))
                                         .Notes(NoteRecord(0, 250, 0, 76, 110)))
                  .Build());
    // A zip song whose items are encrypted with the stored password, and the
    // title its preview shows beside it.
    const std::string tone880 = ToneMp3(songs, 880);
    ASSERT_FALSE(tone880.empty());
    WriteZip(songs / "223456 Mưa.zip",
             {ZipEntry("mua.lrc", "[ti:Mưa Rơi]\n[00:00.50]Mưa\n").Password("k3y9"),
              ZipEntry("mua.mp3", tone880).Password("k3y9")});
    WriteFile(songs / "223456 Mưa.lrc", "[ti:Mưa Rơi Trong Đêm]\n[00:00.50]Mưa\n");

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().players().midi != nullptr; }))
        << "no MIDI output";
    CMainFrame& frame = program.frame();
    CKaraokeScreen& screen = program.screen();
    SongListModel& queued = *frame.lists()->reservedRows();
    const fs::path temporary = frame.temporaryFolder();
    const QPoint overVideo = program.video().GetVideoRect().center();

    // Before a key: the prompt, and nothing above where the number goes.
    program.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    const QImage idle = GrabLyricsLayer(program, "number_0_prompt");
    EXPECT_EQ(ExtentOf(AboveTheNumber(idle), IsTitleBlue).count, 0);

    const TypedSong typed[] = {
        {"number_1_folder_song", {"1", "2", "3", "4", "5", "6", "Return"}, "123456",
         QString::fromUtf8("Bài Ca Số Một"), kMediaAudio, FromFsPath(folderSong), 440},
        {"number_2_midi_dvd_song", {"3", "0", "0", "0", "1", "0", "KP_Enter"}, "300010",
         QStringLiteral("CON DUONG XUA   "), kMediaMidi, FromFsPath(temporary / "300010.kar"), 659.3},
        {"number_3_encrypted_zip_song", {"2", "2", "3", "4", "5", "6", "Return"}, "223456",
         QString::fromUtf8("Mưa Rơi Trong Đêm"), kMediaAudio, FromFsPath(temporary / "mua.mp3"), 880},
    };
    for (const TypedSong& song : typed) {
        const QStringList digits = song.keys.mid(0, song.keys.size() - 1);
        ASSERT_TRUE(PressKeys(overVideo, digits)) << song.name;
        ASSERT_TRUE(program.RunUntil([&] {
            return screen.GetNumberText() == song.number && screen.LookupText() == song.preview;
        }, std::chrono::seconds(10)))
            << song.name << ": " << screen.GetNumberText().toStdString() << " "
            << screen.LookupText().toStdString();
        // A few frames drawn with the look-up result.
        program.RunUntil([] { return false; }, std::chrono::milliseconds(200));
        const QImage shot = GrabLyricsLayer(program, song.name);
        program.GrabPicture((std::string(song.name) + "_on_screen").c_str());
        const PixelExtent title = ExtentOf(AboveTheNumber(shot), IsTitleBlue);
        // The canvas is the desktop's size, scaled to the picture on each axis.
        const double scale = static_cast<double>(shot.width()) / 1920;
        const double titleWidth =
            QFontMetricsF(screen.MediumFont()).horizontalAdvance(song.preview.trimmed()) * scale;
        EXPECT_GT(title.count, 100) << song.name << ": no title above the number";
        EXPECT_NEAR(title.right - title.left, titleWidth, titleWidth * 0.2) << song.name;
        EXPECT_GT(ExtentOf(TheNumber(shot), IsWhite).count, 100) << song.name << ": no number";

        MonitorRecorder recorder(sink + ".monitor");
        ASSERT_TRUE(recorder.Start()) << song.name;
        const bool afterASong = frame.play().playing == 1;
        ASSERT_TRUE(PressKeys(overVideo, {song.keys.back()})) << song.name;
        if (afterASong) {
            // Queued behind the song that plays, which then ends.
            ASSERT_TRUE(program.RunUntil([&] { return queued.Count() == 1; }, std::chrono::seconds(5)))
                << song.name;
            EXPECT_EQ(screen.GetNumberText(), QString("000000")) << song.name;
            StopSong(frame);
            frame.lists()->reservations().PlayNextReserved();
            EXPECT_EQ(queued.Count(), 0) << song.name;
        }
        ASSERT_TRUE(program.RunUntil([&] {
            return frame.play().playing == 1 && frame.play().currentSongPath == song.playing;
        }, std::chrono::seconds(10)))
            << song.name << ": " << frame.play().currentSongPath.toStdString();
        EXPECT_EQ(frame.play().mediaKind, song.kind) << song.name;
        EXPECT_EQ(screen.GetNumberText(), QString("000000")) << song.name;
        ASSERT_TRUE(program.PlayTo(3000)) << song.name;
        const std::vector<std::int16_t> heard = recorder.Stop();
        ASSERT_NE(FirstLoudFrame(heard, 0.05), SIZE_MAX) << song.name << ": nothing was heard";
        // The last quarter second: the song before has stopped long since.
        const std::size_t frames = heard.size() / 2;
        const std::size_t window = MonitorRecorder::kRate / 4;
        ASSERT_GT(frames, window) << song.name;
        EXPECT_NEAR(DominantFrequency(ChannelOf(heard, 0, frames - window, window),
                                      MonitorRecorder::kRate, 300, 1000, 1.0),
                    song.frequency, 5)
            << song.name;
    }
    // The zip song's side file came out beside it, and the MIDI DVD song's
    // files lie in the temporary folder.
    EXPECT_TRUE(fs::exists(temporary / "mua.lrc"));
    EXPECT_TRUE(fs::exists(temporary / "300010.lpd"));
}
