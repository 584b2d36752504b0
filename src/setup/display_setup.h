#pragma once

#include "setup/setup_page.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Dialogs;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// The Display page: the lyric code page, font face and size, the three singer
// colours, the shadow and the scoring, with a preview of the colours in the
// chosen face. Its members are filled before the sheet runs and read after OK.
class CDisplaySetup : public SetupPage {
    Q_OBJECT
public:
    explicit CDisplaySetup(Dialogs& dialogs, QWidget* parent = nullptr);

    int codePageIndex = 0;                 // "CodePage", 0..17
    QString fontFace;                      // "DefaultFontName"
    std::uint32_t maleColor = 0xEE0000;    // COLORREF
    std::uint32_t femaleColor = 0x1E1EFF;  // COLORREF
    std::uint32_t duetColor = 0xFF32FF;    // COLORREF
    int shadow = 1;                        // "HasShadow", 0 or 1
    int scoring = 0;                       // "HasScore", 0 or 1
    int fontSize = 80;                     // "DefaultFontSizeValue", points; 25..90 on the page

    QComboBox* codePageCombo() const { return codePageCombo_; }
    QComboBox* fontCombo() const { return fontCombo_; }
    QSpinBox* sizeSpin() const { return sizeSpin_; }
    QPushButton* maleButton() const { return maleButton_; }
    QPushButton* femaleButton() const { return femaleButton_; }
    QPushButton* duetButton() const { return duetButton_; }
    QCheckBox* shadowCheck() const { return shadowCheck_; }
    QCheckBox* scoringCheck() const { return scoringCheck_; }
    // The font the preview draws with; none before the page opens.
    const std::optional<QFont>& previewFont() const { return previewFont_; }

protected:
    void OnInitDialog() override;
    void DoDataExchange() override;

private:
    void OnCbnSelchangeFont();
    void ChooseColorFor(std::uint32_t& color);
    void OnBnClickedShadow();
    void OnBnClickedScoring();
    void CreatePreviewFont(const QString& face);
    // Fills the font combo; the faces in its order.
    QStringList FillFontList();
    void DrawPreview();

    Dialogs& dialogs_;
    std::optional<QFont> previewFont_;
    QWidget* preview_;
    QComboBox* codePageCombo_;
    QComboBox* fontCombo_;
    QSpinBox* sizeSpin_;
    QPushButton* maleButton_;
    QPushButton* femaleButton_;
    QPushButton* duetButton_;
    QCheckBox* shadowCheck_;
    QCheckBox* scoringCheck_;
};
