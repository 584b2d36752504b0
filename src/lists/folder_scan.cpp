/*
 * Lists the playable files under a folder, depth first. ScanFolder strips trailing slashes,
 * keeping a lone "/", and starts ScanInto, which walks each folder's entries in name order,
 * recursing into subfolders. Every FolderSong goes into one vector shared by all levels of the
 * recursion, and IsPlayableFileName decides which files count.
 */
#include "lists/folder_scan.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Compared as substrings of the upper-cased name, not as endings.
const QString kPlayableExtensions[] = {
    QStringLiteral(".MP3"), QStringLiteral(".KAR"), QStringLiteral(".MID"), QStringLiteral(".MPG"),
    QStringLiteral(".AVI"), QStringLiteral(".MKV"), QStringLiteral(".DAT"), QStringLiteral(".VOB"),
    QStringLiteral(".FLV"), QStringLiteral(".SWF"), QStringLiteral(".WMV"),
};

void ScanInto(const QString& folder, std::vector<FolderSong>& songs)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        // Avoids a double slash when the folder is the root "/".
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        if (entry.isDir()) {
            // Symbolic links to folders are not entered, which keeps a link back up the tree from
            // looping; links to files still pass isFile.
            if (!entry.isSymLink())
                ScanInto(path, songs);
        } else if (entry.isFile() && IsPlayableFileName(name)) {
            songs.push_back({name, path});
        }
    }
}

}  // namespace

bool IsPlayableFileName(const QString& name)
{
    const QString upper = name.toUpper();
    for (const QString& extension : kPlayableExtensions)
        if (upper.contains(extension))
            return true;
    return false;
}

std::vector<FolderSong> ScanFolder(const QString& folder)
{
    std::vector<FolderSong> songs;
    QString base = folder;
    // "/music//" becomes "/music", while "/" stays "/".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    ScanInto(base, songs);
    return songs;
}
