// Draws every skin image of the program into a folder as "<id>.png", or
// lays the images of a folder out on one contact sheet.

#include "contact_sheet.h"
#include "skin_set.h"

#include "screen/skin_catalog.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include <cstdio>

// Every Add function writes into the same map; a later one that writes an id already present
// replaces the earlier image.
SkinSet DrawAllSkins()
{
    SkinSet set;
    AddPlayerSkins(set);
    AddListSkins(set);
    AddVideoSkins(set);
    AddSplashSkins(set);
    AddSingerIcons(set);
    return set;
}

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: sonadri-skin-generator FOLDER\n"
                 "         writes every skin image as FOLDER/<id>.png\n"
                 "       sonadri-skin-generator --contact-sheet FOLDER SHEET.png\n"
                 "         lays the images of FOLDER out on one sheet, each with its id\n");
    // Exit code 2 marks wrong arguments, while 1 marks a failed check or write.
    return 2;
}

// Checks the drawn set against the catalog: every id drawn, at its size.
bool MatchesCatalog(const SkinSet& set)
{
    // Comparing sizes catches drawn ids that are not in the catalog, which the loop cannot see
    // because it only walks catalog ids. The loop does not stop early, so every missing or wrongly
    // sized image is reported.
    bool ok = set.size() == SkinCatalog().size();
    for (const SkinImage& image : SkinCatalog()) {
        const auto found = set.find(image.id);
        if (found == set.end()) {
            std::fprintf(stderr, "skin generator: image %d is not drawn\n", image.id);
            ok = false;
        } else if (found->second.size() != image.size) {
            std::fprintf(stderr, "skin generator: image %d is %dx%d, not %dx%d\n", image.id,
                         found->second.width(), found->second.height(), image.size.width(),
                         image.size.height());
            ok = false;
        }
    }
    return ok;
}

int WriteSkins(const QString& folder)
{
    const SkinSet set = DrawAllSkins();
    if (!MatchesCatalog(set))
        return 1;
    QDir dir(folder);
    // mkpath creates the folder and any parents, and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "skin generator: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    // Images the catalog no longer names are removed, so the folder holds exactly the set.
    const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.png$"));
    for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        // Only all-digit names are considered, so other PNGs in the folder stay. "007.png" counts
        // as id 7.
        if (numbered.match(name).hasMatch() && !FindSkin(name.chopped(4).toInt())) {
            std::printf("removed %s\n", qPrintable(name));
            dir.remove(name);
        }
    }
    for (const auto& [id, drawn] : set) {
        // The catalog's alpha flag chooses between keeping transparency (ARGB32) and writing an
        // opaque image (RGB32). Every id here has passed MatchesCatalog.
        const QImage image = FindSkin(id)->alpha ? drawn.convertToFormat(QImage::Format_ARGB32)
                                                 : drawn.convertToFormat(QImage::Format_RGB32);
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(id));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "skin generator: cannot write %s\n", qPrintable(path));
            // Stops at the first failed write; files written before it remain.
            return 1;
        }
    }
    std::printf("wrote %zu images to %s\n", set.size(), qPrintable(dir.absolutePath()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A single argument that does not start with '-' is the output folder. "--contact-sheet" needs
    // exactly a folder and an output file; anything else prints the usage.
    if (args.size() == 2 && !args[1].startsWith(QLatin1Char('-')))
        return WriteSkins(args[1]);
    if (args.size() == 4 && args[1] == QLatin1String("--contact-sheet")) {
        const QImage sheet = ContactSheet(args[2]);
        // A null sheet from a missing folder is reported as "cannot write", like a failed save.
        if (sheet.isNull() || !sheet.save(args[3], "PNG")) {
            std::fprintf(stderr, "skin generator: cannot write %s\n", qPrintable(args[3]));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(args[3]));
        return 0;
    }
    return Usage();
}
