#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>

// Which branch of the song opener plays a path.
enum class SongPathKind { kVideo, kMidi, kFlash, kZip, kAudio };

// The branch for `path`, from what its upper-cased text contains anywhere (not
// only at its end), tested in the order video (only with `useOriginalVideo`),
// MIDI, Flash, zip, audio.
SongPathKind ClassifySongPath(const QString& path, int useOriginalVideo);

// The lyric sources of a song.
inline constexpr int kLyricTypeMidi = 1;       // the MIDI file's own lyrics
inline constexpr int kLyricTypeSideFiles = 2;  // XML, LRC or CD+G beside it
inline constexpr int kLyricTypeKym = 3;        // the KYM file's records

// The lyric source of a song: MIDI lyrics (".KAR", ".MID"), KYM records
// (".KYM"), side files (anything else).
int LyricTypeForPath(const QString& path);

// The code-page choice a song's path suggests: 0 for a typed number above
// 200000 (a MIDI DVD song); else "VIETNAMESE" 4, "CHINESE" 2, "KOREAN" 14, 0.
int DetectLyricLanguage(const QString& path, int typedValue);

// The choice in force: the "CodePage" setting when it is above 0, else `choice`.
int EffectiveCodePageChoice(int choice, int codePageSetting);

// A side file of `song`: its file name with the last three characters
// replaced by `ending` ("XML", "LRC", "cdg"), found in its folder whatever the
// case; nothing when no such file exists.
std::optional<std::filesystem::path> FindSideFile(const std::filesystem::path& song,
                                                  std::string_view ending);

// The file name of `path` without its folder and extension.
QString GetFileTitle(const QString& path);

// The title a song shows: the lyric table's title, else the queued title when
// it is longer than 2 characters, else the file name without extension.
QString SongTitleFor(const QString& tableTitle, const QString& queuedTitle, const QString& path);

// A path as the engines and readers take it, whatever characters it holds.
std::filesystem::path ToFsPath(const QString& path);
// A file system path as the windows show it.
QString FromFsPath(const std::filesystem::path& path);
