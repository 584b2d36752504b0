#pragma once

// What the benchmarks of the real program play and look for: a minute of
// tone bursts as an MP3 with LRC lines, a 1080p song video, and the lyric
// pixels on the screen.

#include "support/media_writer.h"
#include "support/tone_bursts.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline constexpr int kLyricLines = 15;  // one line every four seconds, a word a second
inline const char* const kLyricWords[] = {"Một", "hai", "ba", "bốn"};

// An LRC line every four seconds from 1 s, each word a second.
inline std::string LrcLines()
{
    std::string lrc = "[ti:Bài Đo]\n[ar:Ca Sĩ]\n";
    for (int line = 0; line < kLyricLines; ++line) {
        const int start = 1 + line * 4;
        char text[160];
        std::snprintf(text, sizeof text, "[00:%02d.00]%s <00:%02d.00>%s <00:%02d.00>%s <00:%02d.00>%s\n",
                      start, kLyricWords[0], start + 1, kLyricWords[1], start + 2, kLyricWords[2], start + 3,
                      kLyricWords[3]);
        lrc += text;
    }
    return lrc;
}

// An MP3 of a tone burst every second, a minute long.
inline bool WriteMinuteMp3(const std::filesystem::path& folder, const std::filesystem::path& mp3)
{
    std::vector<ToneBurst> bursts;
    for (int second = 0; second < 60; ++second)
        bursts.push_back({second * 1000, 400, 440.0 + 20 * (second % 8)});
    const std::filesystem::path wav = folder / "tone.wav";
    std::ofstream(wav, std::ios::binary) << ToneBurstWav(bursts, 62000, 44100);
    const bool made = WriteMediaFile(WavToMp3Description(wav.string()), mp3);
    std::filesystem::remove(wav);
    return made;
}

// 1080p25 H.264 High as song videos come (about 6 Mbit/s), a test pattern
// with a field of noise scrolling so that every frame changes, darkened so
// that no pixel of it counts as lyric text; `sound` (launch line of an audio
// branch ending in an encoder) is muxed in when given.
inline std::string FullHdDescription(int seconds, const std::string& sound)
{
    std::string description =
        "mp4mux name=mux ! filesink name=out  "
        "videotestsrc pattern=smpte horizontal-speed=6 num-buffers=" + std::to_string(seconds * 25) +
        " ! video/x-raw,format=I420,width=1920,height=1080,framerate=25/1 ! "
        "videobalance brightness=-0.2 ! "
        "x264enc speed-preset=veryfast bitrate=6000 key-int-max=50 ! video/x-h264,profile=high ! mux.";
    if (!sound.empty())
        description += "  " + sound + " ! mux.";
    return description;
}

// Light lyric pixels (the unsung fill 0xEEEEEE, or the sung blue) in the
// bottom third of the screen now; the screen is also written to
// screenshots/<name>.png beside the benchmark program.
inline int TextPixels(const std::string& name)
{
    QGuiApplication::sync();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
    int count = 0;
    for (int y = shot.height() * 2 / 3; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = row[x];
            const bool light = qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225;
            const bool blue = qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) > 210;
            count += light || blue;
        }
    }
    return count;
}
