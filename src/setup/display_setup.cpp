/*
 * Builds the Display page with every widget at a fixed pixel position, plus a preview box laid
 * over the lyric group box. OnInitDialog fills the controls from the public members and builds the
 * preview font. The font combo, the three colour buttons and the shadow and scoring checks write
 * their members as soon as they are used. DoDataExchange reads back only the code page and the
 * size. The preview widget gets the current font, colours and shadow through a lambda on every
 * paint, so a change needs only a repaint request.
 */
#include "setup/display_setup.h"

#include "platform/dialogs.h"
#include "setup/font_faces.h"
#include "setup/lyric_preview.h"
#include "songs/vietnamese_encodings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace {

// The page's size in pixels; the preview box lies inside it.
constexpr int kPageWidth = 575;
constexpr int kPageHeight = 236;

constexpr int kSmallestSize = 25;
constexpr int kLargestSize = 90;

// The preview box lies above the group box around it, whose style may shade
// what lies beneath; it paints in the page's coordinates.
class PreviewBox : public QWidget {
public:
    // The callback runs on each paint, so the box always draws the page's current settings.
    PreviewBox(std::function<LyricPreview()> preview, QWidget* page) : QWidget(page), preview_(std::move(preview))
    {
        // The box takes the preview rectangle in its parent's coordinates, which are the page's.
        setGeometry(kLyricPreviewRect);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Shifting back by the box's corner lets the drawing use page coordinates: the page point
        // (280,106) lands at (10,4) in the box.
        painter.translate(-kLyricPreviewRect.topLeft());
        DrawLyricPreview(painter, preview_());
    }

private:
    std::function<LyricPreview()> preview_;
};

// Place sets the geometry and returns the widget with its own type, so one line can create, place
// and store a control.
template <typename Widget>
Widget* Place(Widget* widget, int x, int y, int width, int height)
{
    widget->setGeometry(x, y, width, height);
    return widget;
}

}  // namespace

CDisplaySetup::CDisplaySetup(Dialogs& dialogs, QWidget* parent) : SetupPage(parent), dialogs_(dialogs)
{
    // The page is at least 575 by 236 pixels, enough for every fixed position below.
    setMinimumSize(kPageWidth, kPageHeight);
    // Group boxes first, so the controls inside them lie above them.
    Place(new QGroupBox(QStringLiteral("Hiển Thị"), this), 7, 4, 296, 54);
    Place(new QGroupBox(QStringLiteral("Chấm Điểm"), this), 311, 4, 256, 54);
    Place(new QGroupBox(QStringLiteral("Lời Bài Hát"), this), 7, 62, 560, 168);

    Place(new QLabel(QStringLiteral("Mã Ngôn Ngữ:"), this), 15, 28, 92, 22);
    codePageCombo_ = Place(new QComboBox(this), 108, 26, 188, 26);
    scoringCheck_ = Place(new QCheckBox(QStringLiteral("Cho Phép Chấm Điểm"), this), 321, 28, 238, 22);

    Place(new QLabel(QStringLiteral("Kiểu Chữ"), this), 15, 76, 72, 22);
    fontCombo_ = Place(new QComboBox(this), 88, 74, 176, 26);
    Place(new QLabel(QStringLiteral("Cỡ Chữ"), this), 272, 76, 56, 22);
    sizeSpin_ = Place(new QSpinBox(this), 330, 74, 64, 26);
    Place(new QLabel(QStringLiteral("(30-90)"), this), 400, 76, 70, 22);

    Place(new QLabel(QStringLiteral("Giọng Nam:"), this), 15, 108, 92, 22);
    maleButton_ = Place(new QPushButton(this), 110, 106, 56, 26);
    Place(new QLabel(QStringLiteral("Giọng Nữ:"), this), 15, 140, 92, 22);
    femaleButton_ = Place(new QPushButton(this), 110, 138, 56, 26);
    Place(new QLabel(QStringLiteral("Song Ca:"), this), 15, 172, 92, 22);
    duetButton_ = Place(new QPushButton(this), 110, 170, 56, 26);
    shadowCheck_ = Place(new QCheckBox(QStringLiteral("Cho Phép Bóng Đổ"), this), 15, 202, 245, 22);
    // Being created after the group boxes puts the box above them. The lambda shows a shadow only
    // when shadow is exactly 1.
    preview_ = new PreviewBox(
        [this] { return LyricPreview{previewFont_, maleColor, femaleColor, duetColor, shadow == 1}; }, this);

    connect(fontCombo_, &QComboBox::activated, this, [this] { OnCbnSelchangeFont(); });
    // Each button passes a reference to its own colour member, so ChooseColorFor changes that
    // colour alone.
    connect(maleButton_, &QPushButton::clicked, this, [this] { ChooseColorFor(maleColor); });
    connect(femaleButton_, &QPushButton::clicked, this, [this] { ChooseColorFor(femaleColor); });
    connect(duetButton_, &QPushButton::clicked, this, [this] { ChooseColorFor(duetColor); });
    // clicked fires only on a user's click, so setChecked in OnInitDialog does not write shadow or
    // scoring.
    connect(shadowCheck_, &QCheckBox::clicked, this, [this] { OnBnClickedShadow(); });
    connect(scoringCheck_, &QCheckBox::clicked, this, [this] { OnBnClickedScoring(); });
}

void CDisplaySetup::OnInitDialog()
{
    // The spin goes down to 25; the setup command raises anything below 30.
    sizeSpin_->setRange(kSmallestSize, kLargestSize);
    // setValue clamps to the range, so a stored 20 shows as 25, and DoDataExchange then writes 25
    // back.
    sizeSpin_->setValue(fontSize);
    shadowCheck_->setChecked(shadow == 1);
    scoringCheck_->setChecked(scoring == 1);
    // The items follow kCodePageChoiceNames in order, so codePageIndex is a position in that list.
    for (const std::u16string_view name : kCodePageChoiceNames)
        codePageCombo_->addItem(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    codePageCombo_->setCurrentIndex(codePageIndex);
    // A face that is not installed selects nothing and is kept.
    fontCombo_->setCurrentIndex(FirstFaceStartingWith(FillFontList(), fontFace));
    // The preview font is built from the stored face even when no combo item matched it.
    CreatePreviewFont(fontFace);
}

void CDisplaySetup::DoDataExchange()
{
    // The other members are written by their handlers as the controls are used.
    codePageIndex = codePageCombo_->currentIndex();
    fontSize = sizeSpin_->value();
}

QStringList CDisplaySetup::FillFontList()
{
    // The combo keeps the list's order, so an index into the returned list is also an index into
    // the combo.
    const QStringList faces = InstalledLyricFontFaces();
    fontCombo_->addItems(faces);
    return faces;
}

void CDisplaySetup::OnCbnSelchangeFont()
{
    // With no face selected, fontFace and the preview font stay as they were.
    if (fontCombo_->currentIndex() < 0)
        return;
    // The exact listed face replaces a stored name that only matched as a prefix.
    fontFace = fontCombo_->currentText();
    CreatePreviewFont(fontFace);
    DrawPreview();
}

void CDisplaySetup::ChooseColorFor(std::uint32_t& color)
{
    // The dialog starts from black, whatever the colour is.
    if (const std::optional<std::uint32_t> chosen = dialogs_.ChooseColor(this, 0)) {
        color = *chosen;
        DrawPreview();
    }
}

void CDisplaySetup::OnBnClickedShadow()
{
    // The shadow is stored as 0 or 1, the value the preview lambda tests.
    shadow = shadowCheck_->isChecked() ? 1 : 0;
    DrawPreview();
}

void CDisplaySetup::OnBnClickedScoring()
{
    // The preview does not show scoring, so nothing is repainted.
    scoring = scoringCheck_->isChecked() ? 1 : 0;
}

void CDisplaySetup::CreatePreviewFont(const QString& face)
{
    // Until this first runs, previewFont_ is empty and the preview draws with the painter's font.
    previewFont_ = LyricPreviewFont(face);
}

void CDisplaySetup::DrawPreview()
{
    // update only schedules a paint; the box's lambda then reads the members as they are at that
    // moment.
    preview_->update();
}
