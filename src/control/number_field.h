#pragma once

#include <QChar>
#include <QString>

#include <functional>

class CKaraokeScreen;

// The karaoke screen's song-number field as the number entry drives it: the
// typed digits and the look-up result drawn under them. User-interface
// thread only.
class NumberField {
public:
    virtual ~NumberField() = default;

    // Width of the field in digits.
    virtual void SetNumberDigits(int count) = 0;
    // Appends a digit; a full field loses its first one.
    virtual void PushDigit(QChar digit) = 0;
    // Drops the last digit; a "0" enters at the front.
    virtual void PopDigit() = 0;
    virtual QString GetNumberText() const = 0;
    virtual long GetNumberValue() const = 0;
    // "000000" and no look-up result.
    virtual void ResetNumber() = 0;
    // The reveal over the typed number, once.
    virtual void StartNumberAnimation() = 0;
    // The title found for the number, "NOT FOUND", or empty.
    virtual void SetLookupText(const QString& text) = 0;
    virtual QString LookupText() const = 0;
};

// The field of the karaoke screen, once the screen exists; before that the
// field is empty and changes nothing.
class ScreenNumberField final : public NumberField {
public:
    explicit ScreenNumberField(std::function<CKaraokeScreen*()> screen) : screen_(std::move(screen)) {}

    void SetNumberDigits(int count) override;
    void PushDigit(QChar digit) override;
    void PopDigit() override;
    QString GetNumberText() const override;
    long GetNumberValue() const override;
    void ResetNumber() override;
    void StartNumberAnimation() override;
    void SetLookupText(const QString& text) override;
    QString LookupText() const override;

private:
    CKaraokeScreen* Screen() const { return screen_ ? screen_() : nullptr; }

    std::function<CKaraokeScreen*()> screen_;
};
