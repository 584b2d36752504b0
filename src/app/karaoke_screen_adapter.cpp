/*
 * KaraokeScreenAdapter presents CKaraokeScreen through the SongScreen interface. Most calls
 * forward one to one. Zero-terminated UTF-16 text becomes a QString, the title and subtitle are
 * set together, as are the score digits and comment, and each CD+G load gets a new player built
 * from the settings.
 */
#include "app/karaoke_screen_adapter.h"

#include "screen/karaoke_screen.h"
#include "screen/program_state.h"

namespace {

// A null pointer gives an empty QString; otherwise the text is read up to its terminating zero.
QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

void KaraokeScreenAdapter::ResetLyrics() { screen_.ResetLyrics(); }
void KaraokeScreenAdapter::SetState(int state) { screen_.SetState(state); }
int KaraokeScreenAdapter::GetState() const { return screen_.GetState(); }
void KaraokeScreenAdapter::SetNextLine(const char16_t* text) { screen_.SetNextLine(Text(text)); }
void KaraokeScreenAdapter::SetSungText(const char16_t* text) { screen_.SetSungText(Text(text)); }
void KaraokeScreenAdapter::AppendSungText(const char16_t* text) { screen_.AppendSungText(Text(text)); }
void KaraokeScreenAdapter::SetLineDuration(int ms) { screen_.SetLineDuration(ms); }

void KaraokeScreenAdapter::ToggleLineSelector()
{
    screen_.SetCurrentLine(screen_.CurrentLine() == 1 ? 0 : 1);
}

void KaraokeScreenAdapter::SetTitles(const QString& title, const QString& subtitle)
{
    screen_.SetSongTitle(title);
    screen_.SetSubtitle(subtitle);
}

QString KaraokeScreenAdapter::SongTitle() const { return screen_.SongTitle(); }
void KaraokeScreenAdapter::SetSongTitle(const QString& title) { screen_.SetSongTitle(title); }
void KaraokeScreenAdapter::SetDisplayMode(int mode) { screen_.SetDisplayMode(mode); }
void KaraokeScreenAdapter::SetSmoothWipe(int on) { screen_.SetSmoothWipe(on); }

// The path goes unused; only the stream is loaded.
bool KaraokeScreenAdapter::LoadCdg(const std::filesystem::path&, CdgStream stream)
{
    CDGPlayer& player = screen_.CdgPlayer();
    // The old player is replaced by a new one, so no packets of the last song remain; any nonzero
    // UseVideoMP3G passes as true.
    player = CDGPlayer(settings_.UseVideoMP3G != 0);
    player.LoadStream(std::move(stream));
    // False when the stream gave no packets, such as an empty or unreadable file.
    return player.HasPackets();
}

// Time in hundredths of a second: 150 means 1.5 s.
void KaraokeScreenAdapter::UpdateCdg(unsigned centiseconds) { screen_.CdgPlayer().Update(centiseconds); }
void KaraokeScreenAdapter::ApplyFontSettings(int codePageChoice) { screen_.ApplyFontSettings(codePageChoice); }
void KaraokeScreenAdapter::ShowStatusText(const QString& text) { screen_.ShowStatusText(text); }
void KaraokeScreenAdapter::ResetNumber() { screen_.ResetNumber(); }
void KaraokeScreenAdapter::SetShowNextSong(int on) { screen_.SetShowNextSong(on); }
// Any nonzero score-screen value counts as showing.
bool KaraokeScreenAdapter::ShowingScore() const { return screen_.ScoreScreen() != 0; }

void KaraokeScreenAdapter::SetScore(const QString& digits, const QString& comment)
{
    screen_.SetScoreDigits(digits);
    screen_.SetScoreComment(comment);
}

void KaraokeScreenAdapter::SetScoreScreen(int on) { screen_.SetScoreScreen(on); }

void KaraokeScreenAdapter::SetOutputRect(int x, int y, int width, int height)
{
    screen_.SetOutputRect(x, y, width, height);
}
