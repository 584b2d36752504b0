#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

// The modal dialogs the program shows. Windows and controllers ask through
// this interface, so tests answer for the user and no dialog ever blocks.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Question };

    // What an open or save dialog offers.
    struct FileRequest {
        QString title;
        // Filters as Qt writes them: "Karaoke Files (*.kar *.mid)". A save
        // dialog adds the first pattern's suffix of the chosen one to a name
        // typed without a suffix.
        QStringList filters;
        int selectedFilter = 0;
        // The folder shown first (empty: the last one used), and the name
        // the name box starts with (never a pattern: patterns are filters).
        QString folder;
        QString initialName;
    };

    virtual ~Dialogs() = default;

    // A message with an OK button. Texts of messages and questions are
    // shown as plain text, never read as markup.
    virtual void Message(QWidget* owner, const QString& text, Icon icon) = 0;
    // A question with Yes and No; true for Yes. `defaultNo` makes No the
    // button that Enter presses.
    virtual bool AskYesNo(QWidget* owner, const QString& text, Icon icon, bool defaultNo) = 0;
    // Existing files to open, one or (with `multiple`) several, in the
    // order chosen; empty when cancelled.
    virtual QStringList OpenFiles(QWidget* owner, const FileRequest& request, bool multiple) = 0;
    // A file name to save to, as typed (a name without a suffix gets the
    // chosen type's); empty when cancelled.
    virtual QString SaveFile(QWidget* owner, const FileRequest& request) = 0;
    // An existing folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* owner, const QString& title) = 0;
    // A colour as a COLORREF (0x00BBGGRR); nothing when cancelled.
    virtual std::optional<std::uint32_t> ChooseColor(QWidget* owner, std::uint32_t initial) = 0;
};

// A file type from a starting pattern as Windows' name box takes it:
// ("Bài Hát", "*.mpg;*.vob") gives "Bài Hát (*.mpg *.vob)"; "*.*" is "*".
QString FileTypeFromPattern(const QString& name, const QString& pattern);
// The suffix a save dialog adds for `filter`: its first pattern's, when that
// is "*.<suffix>" without wildcards in the suffix; else empty.
QString DefaultSuffixOf(const QString& filter);

// The real dialogs: Qt's own widgets, never the desktop's native ones, so
// they look the same everywhere and work without a desktop session. They
// speak Vietnamese whatever the locale: their labels and buttons are set
// here, the rest of Qt's standard words come from `InstallDialogTexts`.
class QtDialogs : public Dialogs {
public:
    QtDialogs();

    void Message(QWidget* owner, const QString& text, Icon icon) override;
    bool AskYesNo(QWidget* owner, const QString& text, Icon icon, bool defaultNo) override;
    QStringList OpenFiles(QWidget* owner, const FileRequest& request, bool multiple) override;
    QString SaveFile(QWidget* owner, const FileRequest& request) override;
    QString ChooseFolder(QWidget* owner, const QString& title) override;
    std::optional<std::uint32_t> ChooseColor(QWidget* owner, std::uint32_t initial) override;
};
