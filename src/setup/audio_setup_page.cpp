/*
 * Builds the Audio/Video setup page, moving settings between its public members and its widgets.
 * The constructor creates and lays out the widgets. OnInitDialog copies the members into them, and
 * DoDataExchange copies most of them back. The track combo and the colour swatch are the
 * exceptions: they write audioTrack and solidColor as soon as they are used. The swatch shows only
 * while the background choice is the solid colour, and Browse fills the video path from a file
 * dialog.
 */
#include "setup/audio_setup_page.h"

#include "platform/dialogs.h"
#include "setup/my_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The page's starting pattern, with ".mp4", which the video player plays too.
const QString kBackgroundVideoPattern = QStringLiteral("*.mpg;*.vob;*.wmv;*.avi;*.mkv;*.flv;*.mp4");

}  // namespace

CAudioSetupPage::CAudioSetupPage(Dialogs& dialogs, QWidget* parent) : SetupPage(parent), dialogs_(dialogs)
{
    // The swatch is a fixed 44 by 24 pixels, sized for a colour sample rather than for a caption.
    swatch_ = new CMyButton(this);
    swatch_->setFixedSize(44, 24);
    backgroundCombo_ = new QComboBox(this);
    // The item order gives the stored background values: 0 video, 1 camera, 2 solid colour, the
    // value kSolidColor tests.
    backgroundCombo_->addItems({QStringLiteral("Video"), QStringLiteral("Camera"), QStringLiteral("Solid Color")});
    trackCombo_ = new QComboBox(this);
    // Index 0 is karaoke and 1 is music, stored as audioTrack.
    trackCombo_->addItems({QStringLiteral("Karaoke"), QStringLiteral("Nhạc")});
    channelCombo_ = new QComboBox(this);
    // The positions 0 to 3 are the ChannelMode values stored in audioChannel.
    channelCombo_->addItems(
        {QStringLiteral("Both"), QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Reverse Stereo")});
    videoEdit_ = new QLineEdit(this);
    // The captions are known before the page opens, so the sheet is sized for them.
    auto* backgroundGroup = new QGroupBox(QStringLiteral("Nền"), this);
    auto* videoLabel = new QLabel(QStringLiteral("Phim"), this);
    browseButton_ = new QPushButton(QStringLiteral("Chọn..."), this);
    originalVideoCheck_ = new QCheckBox(QStringLiteral("Dùng Phim Gốc"), this);
    keepAspectCheck_ = new QCheckBox(QStringLiteral("Giữ-Hệ Số Co Giãn"), this);
    fullScreenCheck_ = new QCheckBox(QStringLiteral("Toàn Màn Hình"), this);
    mp3gCheck_ = new QCheckBox(QStringLiteral("Dùng Video (MP3+G)"), this);
    auto* channelLabel = new QLabel(QStringLiteral("Kênh Âm Thanh Mặc Định"), this);
    auto* trackLabel = new QLabel(QStringLiteral("Tuyến Âm Thanh Mặc Định"), this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(backgroundCombo_);
    choice->addWidget(swatch_);
    choice->addStretch(1);
    auto* group = new QGridLayout(backgroundGroup);
    // The background choice and swatch row spans all three grid columns above the path row.
    group->addLayout(choice, 0, 0, 1, 3);
    group->addWidget(videoLabel, 1, 0);
    group->addWidget(videoEdit_, 1, 1);
    group->addWidget(browseButton_, 1, 2);
    group->addWidget(originalVideoCheck_, 2, 0, 1, 2);
    group->addWidget(keepAspectCheck_, 3, 0, 1, 2);
    // Column 1, the path edit, takes the extra width, so the label and the Browse button keep
    // their size.
    group->setColumnStretch(1, 1);

    auto* page = new QGridLayout(this);
    page->addWidget(backgroundGroup, 0, 0, 1, 3);
    page->addWidget(fullScreenCheck_, 1, 0);
    page->addWidget(mp3gCheck_, 1, 1, 1, 2);
    page->addWidget(channelLabel, 2, 0);
    page->addWidget(channelCombo_, 2, 1);
    page->addWidget(trackLabel, 3, 0);
    page->addWidget(trackCombo_, 3, 1);
    page->setColumnStretch(2, 1);
    // Row 4 is empty and takes the leftover height, which keeps the controls at the top of the
    // page.
    page->setRowStretch(4, 1);

    // activated fires only on a user's choice, not on setCurrentIndex, so OnInitDialog updates the
    // swatch itself.
    connect(backgroundCombo_, &QComboBox::activated, this, [this] { OnCbnSelchangeBackground(); });
    // audioTrack is written here at once, because DoDataExchange does not read the track combo.
    connect(trackCombo_, &QComboBox::activated, this, [this] { audioTrack = trackCombo_->currentIndex(); });
    connect(browseButton_, &QPushButton::clicked, this, [this] { OnBnClickedBrowse(); });
    connect(swatch_, &QPushButton::clicked, this, [this] { OnBnClickedSwatch(); });
}

void CAudioSetupPage::OnInitDialog()
{
    // The stored indexes go straight into the combos, so the members must hold positions in the
    // item lists built above.
    channelCombo_->setCurrentIndex(audioChannel);
    backgroundCombo_->setCurrentIndex(background);
    videoEdit_->setText(backgroundVideo);
    // Any nonzero value counts as checked.
    keepAspectCheck_->setChecked(keepAspect != 0);
    originalVideoCheck_->setChecked(useOriginalVideo != 0);
    fullScreenCheck_->setChecked(fullScreen != 0);
    mp3gCheck_->setChecked(useVideoMP3G != 0);
    trackCombo_->setCurrentIndex(audioTrack);
    swatch_->SetColor(solidColor);
    // This call is needed because setting the combo in code emits no activated signal; without it
    // the swatch could show for a video background.
    OnCbnSelchangeBackground();
}

void CAudioSetupPage::DoDataExchange()
{
    // solidColor and audioTrack are not read here; their handlers write them when used.
    audioChannel = channelCombo_->currentIndex();
    background = backgroundCombo_->currentIndex();
    backgroundVideo = videoEdit_->text();
    // The check boxes come back as 0 or 1, whatever nonzero value was loaded.
    keepAspect = keepAspectCheck_->isChecked() ? 1 : 0;
    useOriginalVideo = originalVideoCheck_->isChecked() ? 1 : 0;
    fullScreen = fullScreenCheck_->isChecked() ? 1 : 0;
    useVideoMP3G = mp3gCheck_->isChecked() ? 1 : 0;
}

void CAudioSetupPage::OnCbnSelchangeBackground()
{
    // For example, index 2 shows the swatch, while 0 (video) or 1 (camera) hides it.
    swatch_->setVisible(backgroundCombo_->currentIndex() == kSolidColor);
}

void CAudioSetupPage::OnBnClickedBrowse()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Chọn Video Nền");
    // The videos first and selected (the program's own video.mpg among
    // them), then the page's own types.
    request.filters = {FileTypeFromPattern(QStringLiteral("Video Nền"), kBackgroundVideoPattern),
                       QStringLiteral("DVD video (*.vob)"), QStringLiteral("MPEG Files (*.mpg)"),
                       QStringLiteral("AVI Files (*.avi)"), FileTypeFromPattern(QStringLiteral("All Files"), QStringLiteral("*.*"))};
    // The combined background-video filter is the one selected when the dialog opens.
    request.selectedFilter = 0;
    // Only the first returned path is used.
    const QStringList chosen = dialogs_.OpenFiles(this, request, false);
    // A cancelled dialog gives an empty list; a path that is not an existing regular file also
    // leaves the edit unchanged.
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isFile())
        return;
    videoEdit_->setText(chosen.first());
}

void CAudioSetupPage::OnBnClickedSwatch()
{
    // The dialog starts from black, whatever the colour is.
    if (const std::optional<std::uint32_t> chosen = dialogs_.ChooseColor(this, 0)) {
        // When the dialog gives no colour, solidColor and the swatch keep their old colour.
        solidColor = *chosen;
        swatch_->SetColor(solidColor);
    }
}
