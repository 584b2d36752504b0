#pragma once

// Songs and a default play list for the tests that start the real program.

#include "support/midi_song_fixtures.h"
#include "support/smf_builder.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes the default play list as the program keeps it: UTF-16LE with a
// byte-order mark and CR LF line ends, "#EXTM3U" then one path a line.
inline bool WriteProgramPlayList(const std::filesystem::path& dataFolder,
                                 const std::vector<std::filesystem::path>& songs)
{
    QString text = QStringLiteral("#EXTM3U\r\n");
    for (const std::filesystem::path& song : songs)
        text += QString::fromStdString(song.string()) + QStringLiteral("\r\n");
    std::filesystem::create_directories(dataFolder / "Brevindo");
    QFile file(QString::fromStdString((dataFolder / "Brevindo" / "sonadri.m3u").string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return true;
}

// A flute note struck four times a second for `seconds`.
inline std::string StruckNoteSong(int note, int seconds)
{
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();  // 960 ticks a second
    SmfTrack music;
    music.Program(0, 0, kFlute);
    for (int stroke = 0; stroke < seconds * 4; ++stroke)
        music.NoteOn(stroke == 0 ? 0 : 48, 0, note, 100).NoteOff(192, 0, note);
    return BuildSmf(1, kDivision, {tempo, music.EndOfTrack()});
}

inline void WriteSongBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
