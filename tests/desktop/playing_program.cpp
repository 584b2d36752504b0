/*
 * Runs the real main frame inside the test process under a private home. The constructor makes
 * that home's folders, the program's own media and its first "Setup" settings, and ANDs each step
 * into ready_. Start then builds the frame from an environment pointing at those folders and pumps
 * events until the video window is exposed. RunUntil and PlayTo drive the event loop until a
 * condition or a song position is reached, and the pixel helpers judge screenshots. Settings and
 * UseDialogs must come before Start, and Position, PlayTo and GrabPicture need a started frame.
 */
#include "playing_program.h"

#include "support/media_writer.h"
#include "support/midi_song_fixtures.h"
#include "support/tone_bursts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <sys/stat.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// kBackgroundColour goes into the pipeline as a decimal integer; 250 buffers at 25/1 give the ten
// seconds.
std::string BackgroundVideoDescription()
{
    // Ten seconds of one colour, 320x240 at 25 frames a second.
    return "matroskamux name=mux ! filesink name=out  "
           "videotestsrc num-buffers=250 pattern=solid-color foreground-color=" +
           std::to_string(kBackgroundColour) +
           " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
           "x264enc speed-preset=ultrafast ! mux.";
}

}  // namespace

PlayingProgram::PlayingProgram()
{
    for (const char* folder : {"program", "data", "temp", "config", "songs"})
        fs::create_directories(home_.path() / folder);
    // Only the owner may use the temp folder.
    chmod((home_.path() / "temp").c_str(), 0700);
    const fs::path program = home_.path() / "program";
    // ready_ is set here and only ANDed afterwards, so any later failure keeps it false.
    ready_ = WriteMediaFile(BackgroundVideoDescription(), program / "video.mpg");
    // The Flash runtime and its plugin, which the build puts beside the program.
    std::error_code ignored;
    // Errors land in `ignored`, so a missing runtime or an existing link never fails the fixture.
    fs::create_directory_symlink(fs::path(SONADRI_PROGRAM_DIR) / "ruffle", program / "ruffle", ignored);
    fs::create_symlink(fs::path(SONADRI_PROGRAM_DIR) / "libsonadri_flash.so",
                       program / "libsonadri_flash.so", ignored);
    const fs::path wav = home_.path() / "applause.wav";
    {
        const std::string bytes = ToneBurstWav({{0, 1000, 660}}, 1200);
        // A failed open or a short write clears ready_; the file is closed only if it was opened.
        FILE* out = std::fopen(wav.c_str(), "wb");
        ready_ = ready_ && out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out)
            std::fclose(out);
    }
    // The WAV written above is only an intermediate for the MP3 the program uses.
    ready_ = ready_ && WriteMediaFile(WavToMp3Description(wav.string()), program / "applause.mp3");
    // These go into section "Setup" of the settings file that Start points the frame at.
    WriteSetting("FullScreen", 0);
    WriteSetting("Video_Left", 40);
    WriteSetting("Video_Top", 300);
    WriteSetting("Video_Width", 648);
    WriteSetting("Video_Height", 526);
    WriteSetting("HasScore", 0);
}

PlayingProgram::~PlayingProgram()
{
    // The frame goes first, before the home folder and dialogs it uses are destroyed.
    frame_.reset();
}

void PlayingProgram::WriteSetting(const char* key, int value)
{
    Profile(settingsPath()).WriteInt(QStringLiteral("Setup"), QString::fromLatin1(key), value);
}

QString PlayingProgram::settingsPath() const
{
    return QString::fromStdString((home_.path() / "config" / "Sonadri.ini").string());
}

bool PlayingProgram::Start(const std::function<void(FrameHooks&)>& beforeCreate)
{
    FrameEnvironment environment = SystemFrameEnvironment();
    environment.profilePath = settingsPath();
    environment.controlKeyDown = [] { return false; };
    environment.midiOutput.soundFont = TestSoundFont();
    environment.programFolder = home_.path() / "program";
    environment.dataFolder = home_.path() / "data";
    environment.temporaryFolder = home_.path() / "temp";
    environment.publishMpris = false;
    frame_ = std::make_unique<CMainFrame>(std::move(environment));
    // shownDialogs_ is the scripted set unless UseDialogs replaced it, which only takes effect
    // before this call.
    InstallFrameParts(*frame_, *shownDialogs_);
    if (beforeCreate)
        beforeCreate(frame_->hooks());
    if (!frame_->Create())
        return false;
    // Start succeeds only once creation has run and the video window is exposed, not merely when
    // Create returns.
    return RunUntil([this] {
        return frame_->created() && video().windowHandle() && video().windowHandle()->isExposed();
    });
}

long PlayingProgram::Position()
{
    Players& players = frame_->players();
    // A missing engine reads as 0, so PlayTo keeps waiting until its bound instead of failing at
    // once.
    switch (frame_->play().mediaKind) {
    case kMediaMidi:
        return players.midi ? players.midi->GetPosition() : 0;
    case kMediaVideo:
        return players.video ? players.video->GetPosition() : 0;
    default:
        return players.audio ? players.audio->GetPosition() : 0;
    }
}

bool PlayingProgram::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    // done is tested before the deadline, so a condition already true succeeds even with a zero
    // bound.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool PlayingProgram::PlayTo(long ms, std::chrono::milliseconds bound)
{
    return RunUntil([this, ms] { return Position() >= ms; }, bound);
}

QImage PlayingProgram::GrabPicture(const char* name)
{
    // What is drawn now reaches the X server first.
    QCoreApplication::processEvents();
    const QRect area = video().GetVideoRect();
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

bool IsLight(QRgb pixel)
{
    return qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215;
}

bool IsSungBlue(QRgb pixel)
{
    return qRed(pixel) < 50 && qGreen(pixel) < 50 && qBlue(pixel) > 190;
}

bool IsNear(QRgb pixel, QRgb colour, int tolerance)
{
    // Bounds are inclusive: with the default 40, a channel of 80 matches 40.
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}
