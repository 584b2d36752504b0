/*
 * Forwards each call on the song-number field to the karaoke screen that the stored callable
 * returns at the moment of the call. When the callable is unset or returns null, setters do
 * nothing and getters give an empty text or 0. Because the screen is looked up on every call, a
 * screen created after this object is used without rebinding.
 */
#include "control/number_field.h"

#include "screen/karaoke_screen.h"

void ScreenNumberField::SetNumberDigits(int count)
{
    if (CKaraokeScreen* screen = Screen())
        screen->SetNumberDigits(count);
}

void ScreenNumberField::PushDigit(QChar digit)
{
    if (CKaraokeScreen* screen = Screen())
        screen->PushDigit(digit);
}

void ScreenNumberField::PopDigit()
{
    if (CKaraokeScreen* screen = Screen())
        screen->PopDigit();
}

QString ScreenNumberField::GetNumberText() const
{
    const CKaraokeScreen* screen = Screen();
    return screen ? screen->GetNumberText() : QString();
}

long ScreenNumberField::GetNumberValue() const
{
    const CKaraokeScreen* screen = Screen();
    // With no screen the value is 0, the same as "000000", so the number entry neither looks
    // anything up nor queues anything.
    return screen ? screen->GetNumberValue() : 0;
}

void ScreenNumberField::ResetNumber()
{
    if (CKaraokeScreen* screen = Screen())
        screen->ResetNumber();
}

void ScreenNumberField::StartNumberAnimation()
{
    if (CKaraokeScreen* screen = Screen())
        screen->StartNumberAnimation();
}

void ScreenNumberField::SetLookupText(const QString& text)
{
    if (CKaraokeScreen* screen = Screen())
        screen->SetLookupText(text);
}

QString ScreenNumberField::LookupText() const
{
    const CKaraokeScreen* screen = Screen();
    return screen ? screen->LookupText() : QString();
}
