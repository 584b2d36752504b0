/*
 * Decides how a song's path is opened and read: which engine branch plays it, where its lyrics
 * come from, which code page its name suggests, which side files lie beside it and what title it
 * shows. It also converts between QString paths and filesystem paths. Every test is a substring
 * match on the upper-cased path, so the order of the tests decides what a path with several
 * matches becomes.
 */
#include "control/song_path.h"

#include "platform/file_lookup.h"

#include <QFile>
#include <QFileInfo>

#include <initializer_list>

namespace {

// `upper` must already be upper-cased, because the parts are; the first match returns, and an
// empty list gives false.
bool ContainsAny(const QString& upper, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (upper.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

}  // namespace

SongPathKind ClassifySongPath(const QString& path, int useOriginalVideo)
{
    const QString upper = path.toUpper();
    // Video is tested first, so "SONG.MP4.MID" is video when `useOriginalVideo` is set and MIDI
    // when it is 0.
    if (useOriginalVideo != 0 &&
        ContainsAny(upper, {".MPG", ".AVI", ".DAT", ".FLV", ".MKV", ".MP4", ".VOB", ".WMV"}))
        return SongPathKind::kVideo;
    if (ContainsAny(upper, {".MID", ".KAR"}))
        return SongPathKind::kMidi;
    if (upper.contains(QLatin1String(".SWF")))
        return SongPathKind::kFlash;
    if (upper.contains(QLatin1String(".ZIP")))
        return SongPathKind::kZip;
    // A path that matches nothing, one without an extension included, is treated as audio.
    return SongPathKind::kAudio;
}

int LyricTypeForPath(const QString& path)
{
    const QString upper = path.toUpper();
    // ".KAR" and ".MID" win over ".KYM", so "X.KAR.KYM" reads MIDI lyrics.
    if (ContainsAny(upper, {".KAR", ".MID"}))
        return kLyricTypeMidi;
    if (upper.contains(QLatin1String(".KYM")))
        return kLyricTypeKym;
    return kLyricTypeSideFiles;
}

int DetectLyricLanguage(const QString& path, int typedValue)
{
    // A typed value this large decides the result before the path is looked at.
    if (typedValue > 200000)
        return 0;
    const QString upper = path.toUpper();
    // The first match wins: a path holding both "VIETNAMESE" and "CHINESE" gives 4.
    if (upper.contains(QLatin1String("VIETNAMESE")))
        return 4;
    if (upper.contains(QLatin1String("CHINESE")))
        return 2;
    if (upper.contains(QLatin1String("KOREAN")))
        return 14;
    return 0;
}

int EffectiveCodePageChoice(int choice, int codePageSetting)
{
    // A setting of 0 or below leaves the caller's choice in force.
    return codePageSetting > 0 ? codePageSetting : choice;
}

std::optional<std::filesystem::path> FindSideFile(const std::filesystem::path& song,
                                                  std::string_view ending)
{
    // Characters, not bytes: a name may end in a letter of several bytes.
    QString name = QFile::decodeName(QByteArray::fromStdString(song.filename().native()));
    const auto length = static_cast<qsizetype>(ending.size());
    // The name must be at least as long as `ending`; otherwise nothing is looked up.
    if (name.size() < length)
        return std::nullopt;
    // For "song.mp3" and "LRC", 3 characters are cut and "LRC" is appended, giving "song.LRC".
    name.chop(length);
    name += QString::fromLatin1(ending.data(), length);
    const QByteArray sideName = QFile::encodeName(name);
    std::filesystem::path folder = song.parent_path();
    // A bare file name has no parent, so the current folder is searched.
    if (folder.empty())
        folder = ".";
    return FindFileIgnoringCase(folder, std::string_view(sideName.constData(), sideName.size()));
}

QString GetFileTitle(const QString& path)
{
    // Only the last suffix goes: "a.b.mp3" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

QString SongTitleFor(const QString& tableTitle, const QString& queuedTitle, const QString& path)
{
    if (!tableTitle.isEmpty())
        return tableTitle;
    // A queued title of 2 characters or fewer is passed over.
    if (queuedTitle.size() > 2)
        return queuedTitle;
    return GetFileTitle(path);
}

std::filesystem::path ToFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromFsPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}
