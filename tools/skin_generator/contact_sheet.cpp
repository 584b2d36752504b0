/*
 * Builds one review image from a folder of numbered PNGs. LoadFolder keys the images by the number
 * in their file name. MakeTile turns each catalog entry, and each file the catalog lacks, into a
 * labelled Tile; FlowLayout places the tiles in rows and PaintTile draws each at 1x and 2x. The
 * Mock functions then rebuild player, list, reserved, splash, video and lyric windows from the
 * same images, and FlowLayout places those in a second block. The whole layout is worked out
 * before the sheet is allocated, because the sheet's height depends on where the last row of
 * windows ends.
 */
#include "contact_sheet.h"

#include "skin_painter.h"

#include <QDir>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// FlowLayout wraps rows against this width less kMargin on the right; only the height grows with
// content.
constexpr int kSheetWidth = 1900;
constexpr int kMargin = 24;
constexpr QRgb kSheetBackground = 0xff2b2b2b;

using Images = std::map<int, QImage>;

// Keeps only files whose name minus ".png" is wholly an integer: "12.png" becomes id 12, while
// "icon.png" fails toInt and is skipped. Two names that parse to the same id, such as "7.png" and
// "07.png", share one map slot, so one replaces the other. A file that fails to load is stored as
// a null image and later shows as MISSING. Images are converted to premultiplied ARGB to match the
// sheet's format.
Images LoadFolder(const QString& folder)
{
    Images images;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool number = false;
        const int id = name.chopped(4).toInt(&number);
        if (number)
            images[id] = QImage(dir.filePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return images;
}

// A checkerboard shows where an image is transparent.
void PaintChecks(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setClipRect(rect);
    // The loop steps 6 px from the rect's top-left, and the parity of column plus row index
    // alternates the two greys. The clip trims the last partial squares at the right and bottom
    // edges. save and restore keep the clip from reaching later drawing.
    for (int y = rect.top(); y <= rect.bottom(); y += 6)
        for (int x = rect.left(); x <= rect.right(); x += 6)
            painter.fillRect(QRect(x, y, 6, 6),
                             ((x - rect.left()) / 6 + (y - rect.top()) / 6) % 2 ? QColor(96, 96, 96)
                                                                                 : QColor(140, 140, 140));
    painter.restore();
}

// One labelled cell of the tile block; size covers the 16-px label row and a 4-px gap above the 2x
// copy, which is the tallest picture.
struct Tile {
    int id;
    QImage image;  // null when missing
    QString label;
    QSize size;    // of the whole tile
};

// The label is the id, the actual size when an image exists, the catalog use (or a note that the
// id is uncatalogued), and a trailing flag. The tile is wide enough for the 1x and 2x copies side
// by side with a 12-px gap, or for the label if that is wider. For example, a 10x8 image with a
// short label gives 42x36. A missing image reserves a 40x20 placeholder, so its tile is at least
// 132x60.
Tile MakeTile(int id, const QImage& image)
{
    const SkinImage* entry = FindSkin(id);
    QString label = QString::number(id);
    if (!image.isNull())
        label += QStringLiteral("  %1x%2").arg(image.width()).arg(image.height());
    label += QStringLiteral("  ") +
             (entry ? QString::fromUtf8(entry->use.data(), static_cast<int>(entry->use.size()))
                    : QStringLiteral("not in the catalog"));
    // WRONG SIZE needs both a catalog entry and a loaded image, so uncatalogued files can never
    // get it.
    if (image.isNull())
        label += QStringLiteral("  MISSING");
    else if (entry && image.size() != entry->size)
        label += QStringLiteral("  WRONG SIZE (%1x%2 expected)").arg(entry->size.width()).arg(entry->size.height());
    const QSize picture = image.isNull() ? QSize(40, 20) : image.size();
    const int width = std::max(picture.width() * 3 + 12, QFontMetrics(UiFont(12)).horizontalAdvance(label));
    return {id, image, label, QSize(width, 20 + picture.height() * 2)};
}

void PaintTile(QPainter& painter, const Tile& tile, const QPoint& at)
{
    painter.setFont(UiFont(12));
    // Whether a tile is bad is read back from the words MakeTile appended to the label; Tile
    // stores no separate flag.
    const bool bad = tile.label.contains(QStringLiteral("MISSING")) || tile.label.contains(QStringLiteral("WRONG"));
    painter.setPen(bad ? QColor(255, 110, 110) : QColor(235, 235, 235));
    painter.drawText(QRect(at.x(), at.y(), tile.size.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, tile.label);
    if (tile.image.isNull())
        return;
    const QSize s = tile.image.size();
    const QRect one(at.x(), at.y() + 20, s.width(), s.height());
    // one.right() is the last pixel column of the 1x copy, so adding 13 starts the 2x copy 12 px
    // further right, matching the 12 that MakeTile added to the width.
    const QRect two(one.right() + 13, at.y() + 20, s.width() * 2, s.height() * 2);
    PaintChecks(painter, one);
    PaintChecks(painter, two);
    painter.save();
    // Without smoothing, the 2x copy repeats each source pixel as a 2x2 block, so single-pixel
    // detail stays visible.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(one, tile.image);
    painter.drawImage(two, tile.image);
    painter.restore();
}

// Places boxes of `sizes` in rows from `top`, left to right across the sheet
// with `gap` between them; the positions, and the bottom of the last row.
std::pair<std::vector<QPoint>, int> FlowLayout(const std::vector<QSize>& sizes, int top, QSize gap)
{
    std::vector<QPoint> positions;
    int x = kMargin;
    int y = top;
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        // A box wraps only when its row already holds something (x > kMargin), so a box wider than
        // the sheet still gets a row of its own. Example with margin 24 and gap 28: a 1000-wide
        // box sits at x=24 and moves x to 1052; a following 900-wide box would end at 1952, past
        // 1876, so it starts a new row lower by the first row's height plus the gap.
        if (x > kMargin && x + size.width() > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + gap.height();
            rowHeight = 0;
        }
        positions.push_back({x, y});
        x += size.width() + gap.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    // The bottom is the last row's top plus its tallest box; with no boxes it is just top.
    return {positions, y + rowHeight};
}

// Each title takes a 30-px band between the margins; callers start content 40 px below the title's
// y.
void PaintTitle(QPainter& painter, int y, const QString& text)
{
    painter.setFont(UiFont(20));
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(kMargin, y, kSheetWidth - 2 * kMargin, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// --- The windows, put together from the images as the windows draw them. ---

QFont WindowsFont(const QString& family, int pixelSize, bool italic = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// An absent id draws nothing, so a mock window still renders with gaps where images are missing.
void Blit(QPainter& painter, const Images& images, int id, const QPoint& at)
{
    const auto found = images.find(id);
    if (found != images.end())
        painter.drawImage(at, found->second);
}

// Only the first pixel column of the image is scaled across area, so a one-pixel-wide strip can
// fill any width, for example the 416-px title strip of the play list.
void Stretch(QPainter& painter, const Images& images, int id, const QRect& area)
{
    const auto found = images.find(id);
    if (found != images.end())
        painter.drawImage(area, found->second, QRect(0, 0, 1, found->second.height()));
}

QImage CutOf(const Images& images, int id, std::string_view name)
{
    const auto found = images.find(id);
    // Copies the rectangle SkinCutRect gives for this id and name. An absent id yields a null
    // image, which the callers' drawImage draws as nothing.
    return found == images.end() ? QImage() : found->second.copy(SkinCutRect(id, name));
}

// Redraws the image through an antialiased rounded-rectangle clip onto a transparent canvas and
// replaces it, so the corners outside the curve become transparent. Each mock ends its own painter
// on the image before calling this.
void RoundCorners(QImage& image, qreal radius)
{
    QImage masked(image.size(), QImage::Format_ARGB32_Premultiplied);
    masked.fill(Qt::transparent);
    QPainter painter(&masked);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(image.rect()), radius, radius);
    painter.setClipPath(path);
    painter.drawImage(0, 0, image);
    painter.end();
    image = masked;
}

// Starts from the normal player image and overlays pieces at fixed coordinates. It draws the
// pressed play-list toggle, the menu icon, the volume bar with 38 px of fill and the thumb at its
// end, and the badge. A MIDI scene adds the melody, key and pause images; an audio scene adds the
// strip, the left channel face and the second track face.
QImage MockPlayer(const Images& images, bool midi)
{
    QImage window = NewImage({416, 181});
    QPainter painter(&window);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Blit(painter, images, kSkinPlayerNormal, {0, 0});
    painter.drawImage(QPoint(369, 20), CutOf(images, kSkinPlayerPressed, "play-list toggle"));
    Blit(painter, images, kSkinMenuIcon, {8, 0});
    Blit(painter, images, kSkinVolumeBar, {260, 144});
    Stretch(painter, images, kSkinBarFill, QRect(260, 147, 38, 7));
    // The thumb's left edge sits at 260+38, exactly where the stretched fill ends.
    Blit(painter, images, kSkinVolumeThumb, {260 + 38, 144});
    Blit(painter, images, kSkinBadge, {257, 0});
    if (midi) {
        Blit(painter, images, kSkinMelody1, {102, 92});
        Blit(painter, images, kSkinKeyDown, {12, 92});
        Blit(painter, images, kSkinKeyUp, {66, 92});
        Blit(painter, images, kSkinPauseNormal, {128, 125});
    } else {
        Blit(painter, images, kSkinAudioStrip, {290, 96});
        Blit(painter, images, kSkinChannelLeftFace, {312, 96});
        Blit(painter, images, kSkinTrack1Face, {384, 96});
    }
    painter.setFont(WindowsFont(QStringLiteral("Arial"), 20));
    painter.setPen(Qt::white);
    const QString title = midi ? QStringLiteral("Xin Chọn Bài Hát") : QStringLiteral("Ngày Xưa Hoàng Thị - Phạm Duy");
    const int width = painter.fontMetrics().horizontalAdvance(title);
    // Centres the title over 418 px using its measured width; a 200-px title starts at x=109.
    painter.drawText(QRect((418 - width) / 2, 56, 380, 40), Qt::AlignLeft | Qt::AlignTop, title);
    if (!midi) {
        painter.setFont(WindowsFont(QStringLiteral("Times New Roman"), 21));
        const QString time = QStringLiteral("01:23 / 04:56");
        const QRect box = painter.fontMetrics().boundingRect(time);
        // The time is centred on x=208, half the window width, and drawn on a black box of its own
        // measured size.
        const QRect at(208 - box.width() / 2, 90, box.width(), painter.fontMetrics().height());
        painter.fillRect(at, Qt::black);
        painter.setPen(QColor(178, 209, 255));
        painter.drawText(at, Qt::AlignLeft | Qt::AlignTop, time);
        painter.save();
        // The clip limits the position bar, blitted from x=0, and its fill to the 390-px groove
        // that starts at x=14. The 120-px fill ends where the thumb begins.
        painter.setClipRect(QRect(14, 113, 390, 13));
        Blit(painter, images, kSkinPositionBar, {0, 113});
        Stretch(painter, images, kSkinBarFill, QRect(14, 116, 120, 7));
        Blit(painter, images, kSkinPositionThumb, {14 + 120, 113});
        painter.restore();
    }
    painter.end();
    RoundCorners(window, 8);
    return window;
}

// Draws five sample rows first, then the title strip, close spot, bottom strip, search label and
// menu icon. The menu icon comes after the title strip so that it stays visible. The add button is
// cut from the normal buttons and the remove button from the pressed ones, so the sheet shows both
// states at once.
QImage MockPlayList(const Images& images)
{
    QImage window = NewImage({416, 480});
    QPainter painter(&window);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(window.rect(), QColor(74, 83, 110));
    const QStringList rows = {QStringLiteral("000001 - Ngày Xưa Hoàng Thị"), QStringLiteral("000002 - Diễm Xưa"),
                              QStringLiteral("000003 - Hạ Trắng"), QStringLiteral("000004 - Mưa Hồng"),
                              QStringLiteral("000005 - Biển Nhớ")};
    painter.setFont(WindowsFont(QStringLiteral("Arial"), 14));
    for (int i = 0; i < rows.size(); ++i) {
        const QRect row(0, 22 + 19 * i, 416, 19);
        painter.fillRect(row, i % 2 ? QColor(74, 83, 110) : QColor(83, 93, 125));
        painter.setPen(Qt::white);
        painter.drawText(row.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, rows[i]);
    }
    Stretch(painter, images, kSkinTitleStrip, QRect(0, 0, 416, 22));
    Blit(painter, images, kSkinListClose, {416 - 28, 0});
    Stretch(painter, images, kSkinListBottomStrip, QRect(0, 480 - 36, 416, 36));
    Blit(painter, images, kSkinSearchLabel, {152, 480 - 24});
    Blit(painter, images, kSkinMenuIcon, {8, 0});
    painter.drawImage(QPoint(8, 445), CutOf(images, kSkinListButtonsNormal, "add"));
    painter.drawImage(QPoint(54, 445), CutOf(images, kSkinListButtonsPressed, "remove"));
    painter.fillRect(QRect(210, 452, 180, 18), Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(WindowsFont(QStringLiteral("Arial"), 13));
    painter.drawText(QRect(0, 2, 416, 18), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("PLAYLIST"));
    painter.end();
    RoundCorners(window, 8);
    return window;
}

// The on header is 190 px high and the off header 18 px. Only the "shown rows" cut of the header
// image is drawn at the top, for both states.
QImage MockReserved(const Images& images, bool on)
{
    QImage window = NewImage({416, on ? 190 : 18});
    QPainter painter(&window);
    painter.fillRect(window.rect(), Qt::black);
    const auto found = images.find(on ? kSkinReservedOn : kSkinReservedOff);
    if (found != images.end())
        painter.drawImage(QPoint(0, 0), found->second, SkinCutRect(found->first, "shown rows"));
    if (on) {
        painter.setFont(WindowsFont(QStringLiteral("Arial"), 14));
        for (int i = 0; i < 3; ++i) {
            const QRect row(0, 17 + 19 * i, 416, 19);
            painter.fillRect(row, i % 2 ? QColor(74, 83, 110) : QColor(83, 93, 125));
            painter.setPen(Qt::white);
            painter.drawText(row.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("00001%1 - Bài hát chờ số %2").arg(i + 2).arg(i + 1));
        }
        // Three sample rows end at 17+57=74; the remaining 116 px are filled with the plain row
        // colour.
        painter.fillRect(QRect(0, 17 + 57, 416, 190 - 74), QColor(74, 83, 110));
    }
    painter.end();
    RoundCorners(window, 6);
    return window;
}

QImage MockSplash(const Images& images)
{
    QImage window = NewImage({578, 294});
    QPainter painter(&window);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Blit(painter, images, kSkinSplashBackground, {0, 0});
    Blit(painter, images, kSkinSplashLogo, {498, 100});
    painter.setFont(WindowsFont(QStringLiteral("Arial"), 14, true));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 254, 580, 18), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Phiên Bản 3.2.05"));
    painter.drawText(QRect(0, 272, 580, 18), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Phần mềm hát karaoke cho mọi nhà"));
    painter.end();
    RoundCorners(window, 9);
    return window;
}

// The key colour fills the whole window first, so the 4-px side margins and the strip below y=327
// show it around the gradient area, as the grip image expects. The title centre sits at 184, and
// the grip occupies the bottom-right 16x16 corner.
QImage MockVideo(const Images& images)
{
    QImage window = NewImage({408, 346});
    QPainter painter(&window);
    painter.fillRect(window.rect(), QColor::fromRgb(palette::kKeyColour));
    FillVertical(painter, QRectF(4, 27, 399, 300), {{0.0, 0xff4b2f8a}, {1.0, 0xff1e4a46}});
    Stretch(painter, images, kSkinTitleStrip, QRect(0, 0, 408, 22));
    Blit(painter, images, kSkinVideoTitleCentre, {408 / 2 - 20, 0});
    Blit(painter, images, kSkinVideoGrip, {408 - 16, 346 - 16});
    painter.end();
    RoundCorners(window, 8);
    return window;
}

// Three lyric lines, each with its singer's icon, over a background video.
QImage MockLyrics(const Images& images)
{
    QImage frame = NewImage({1000, 330});
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    FillVertical(painter, QRectF(frame.rect()), {{0.0, 0xff4b2f8a}, {1.0, 0xff1e4a46}});
    const QFont font = WindowsFont(QStringLiteral("Arial"), 62);
    // iconX places each singer icon left of the text origin at x=200, for example the duet icon at
    // x=74. Every icon is drawn 10 px below its line's top.
    const struct {
        int id;
        int iconX;
        QString text;
        QRgb colour;
    } lines[] = {
        {kSkinSingerMale, -68, QStringLiteral(" Em ơi Hà Nội phố"), 0xff0000ee},
        {kSkinSingerFemale, -69, QStringLiteral(" Ta còn em mùi hoàng lan"), 0xffff1e1e},
        {kSkinSingerDuet, -126, QStringLiteral(" Hát cùng nhau đêm nay"), 0xffff32ff},
    };
    for (int i = 0; i < 3; ++i) {
        const QPoint origin(200, 10 + 105 * i);
        Blit(painter, images, lines[i].id, origin + QPoint(lines[i].iconX, 10));
        QPainterPath path;
        // addText takes a baseline point, so adding the ascent puts the top of the glyphs at
        // origin.y.
        path.addText(origin + QPoint(0, QFontMetrics(font).ascent()), font, lines[i].text);
        // A 5-px dark stroke is drawn first and the fill is drawn over it with no pen, so only the
        // outer half of the stroke remains as a rim.
        painter.setPen(QPen(QColor(20, 20, 20), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(lines[i].colour));
        painter.drawPath(path);
    }
    painter.end();
    return frame;
}

}  // namespace

QImage ContactSheet(const QString& folder)
{
    // A missing folder gives a null image, which main reports as a write failure.
    if (!QDir(folder).exists())
        return {};
    const Images images = LoadFolder(folder);

    // Every catalog id, and whatever else lies in the folder.
    std::vector<Tile> tiles;
    // Catalog ids come first, in catalog order, and each gets a tile even when no file exists for
    // it. Uncatalogued files follow in ascending id order, because std::map iterates sorted.
    for (const SkinImage& entry : SkinCatalog()) {
        const auto found = images.find(entry.id);
        tiles.push_back(MakeTile(entry.id, found == images.end() ? QImage() : found->second));
    }
    for (const auto& [id, image] : images)
        if (!FindSkin(id))
            tiles.push_back(MakeTile(id, image));

    std::vector<QSize> tileSizes;
    for (const Tile& tile : tiles)
        tileSizes.push_back(tile.size);
    // The tiles start 64 px down: the title sits at kMargin and content begins 40 px below it. The
    // gaps are 28 px across and 18 px down.
    const auto [positions, tilesBottom] = FlowLayout(tileSizes, kMargin + 40, {28, 18});
    const int windowsTop = tilesBottom + 40;

    const std::vector<std::pair<QString, QImage>> windows = {
        {QStringLiteral("player, audio song"), MockPlayer(images, false)},
        {QStringLiteral("player, MIDI song, paused"), MockPlayer(images, true)},
        {QStringLiteral("reserved list, on"), MockReserved(images, true)},
        {QStringLiteral("reserved list, off"), MockReserved(images, false)},
        {QStringLiteral("play list"), MockPlayList(images)},
        {QStringLiteral("video window"), MockVideo(images)},
        {QStringLiteral("splash"), MockSplash(images)},
        {QStringLiteral("singer icons beside lyric lines"), MockLyrics(images)},
    };
    std::vector<QSize> windowSizes;
    for (const auto& window : windows)
        windowSizes.push_back({std::max(window.second.width(), 300), window.second.height() + 20});
    const auto [windowPositions, windowsBottom] = FlowLayout(windowSizes, windowsTop + 40, {40, 20});
    const int twiceTop = windowsBottom + 40;
    const QImage& player = windows[0].second;
    // Both player mocks are 416x181, so the single height covers both 2x copies. Across, they take
    // 24+832+40+832 = 1728 px, which fits within the 1900-px sheet.
    const int height = twiceTop + 40 + player.height() * 2 + kMargin;

    QImage sheet(kSheetWidth, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor::fromRgb(kSheetBackground));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintTitle(painter, kMargin, QStringLiteral("Skin images of %1, each at 1x and 2x").arg(QDir(folder).absolutePath()));
    for (std::size_t i = 0; i < tiles.size(); ++i)
        PaintTile(painter, tiles[i], positions[i]);
    PaintTitle(painter, windowsTop, QStringLiteral("As the windows draw them"));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        painter.setFont(UiFont(12));
        painter.setPen(QColor(235, 235, 235));
        // The caption's baseline is 12 px down and the image 20 px down, matching the 20 px added
        // to each window box.
        painter.drawText(windowPositions[i] + QPoint(0, 12), windows[i].first);
        painter.drawImage(windowPositions[i] + QPoint(0, 20), windows[i].second);
    }
    PaintTitle(painter, twiceTop, QStringLiteral("The player at 2x"));
    // The 2x players are drawn smoothed, unlike the pixel-doubled copies in the tiles.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(kMargin, twiceTop + 40, player.width() * 2, player.height() * 2), player);
    const QImage& midiPlayer = windows[1].second;
    painter.drawImage(QRect(kMargin + player.width() * 2 + 40, twiceTop + 40, midiPlayer.width() * 2,
                            midiPlayer.height() * 2),
                      midiPlayer);
    painter.end();
    return sheet;
}
