/*
 * Stands in for the karaoke screen, keeping in fields what each call set so a test can read it
 * back, and noting the lyric calls in `trace` in the order they came. New lines go to lineA or
 * lineB according to `selector`, which ResetLyrics sets to 1 and ToggleLineSelector flips, so a
 * test sees which of the two lines each text reached. LoadCdg and ShowingScore return what the
 * test put in cdgLoadSucceeds and showingScore, so the test decides how those calls turn out.
 */
#pragma once

#include "control/song_screen.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

// A karaoke screen for controller tests: keeps the state a real screen would
// and writes every lyric call into `trace` ("SetNextLine(Hello world)",
// "SetSungText(Hel)", "Toggle", "SetLineDuration(400)", "SetState(2)", ...).
class RecordingScreen : public SongScreen {
public:
    void ResetLyrics() override
    {
        Note("ResetLyrics");
        lineA.clear();
        lineB.clear();
        sung.clear();
        title.clear();
        subtitle.clear();
        scoreDigits.clear();
        showingScore = false;
        // Also drops the score screen and sets the selector back to 1, so the next SetNextLine
        // writes lineB.
        selector = 1;
    }
    void SetState(int value) override
    {
        Note("SetState(" + std::to_string(value) + ")");
        state = value;
    }
    int GetState() const override { return state; }
    void SetNextLine(const char16_t* text) override
    {
        const QString line = QString::fromUtf16(text);
        // With selector 1 the text goes to lineB, with 0 to lineA: after ResetLyrics and one
        // Toggle, the next line lands in lineA.
        Note("SetNextLine(" + line.toStdString() + ")");
        (selector == 1 ? lineB : lineA) = line;
    }
    void SetSungText(const char16_t* text) override
    {
        // A null text clears the sung text and notes "SetSungText()".
        sung = text ? QString::fromUtf16(text) : QString();
        Note("SetSungText(" + sung.toStdString() + ")");
    }
    void AppendSungText(const char16_t* text) override
    {
        // The trace entry shows only the appended part, while `sung` holds the whole text so far.
        sung += QString::fromUtf16(text);
        Note("AppendSungText(" + QString::fromUtf16(text).toStdString() + ")");
    }
    void SetLineDuration(int ms) override
    {
        lineDuration = ms;
        Note("SetLineDuration(" + std::to_string(ms) + ")");
    }
    void ToggleLineSelector() override
    {
        // XOR with 1 flips between 0 and 1 as long as selector holds one of them.
        selector ^= 1;
        Note("Toggle");
    }
    void SetTitles(const QString& songTitle, const QString& songSubtitle) override
    {
        title = songTitle;
        subtitle = songSubtitle;
    }
    QString SongTitle() const override { return title; }
    void SetSongTitle(const QString& songTitle) override { title = songTitle; }
    void SetDisplayMode(int mode) override { displayMode = mode; }
    void SetSmoothWipe(int on) override { smoothWipe = on; }
    bool LoadCdg(const std::filesystem::path& path, CdgStream stream) override
    {
        // Only the stream's size is kept; cdgLoads counts every attempt, and the result is
        // whatever the test put in cdgLoadSucceeds.
        cdgBytes = stream.size;
        cdgPath = path;
        ++cdgLoads;
        return cdgLoadSucceeds;
    }
    void UpdateCdg(unsigned centiseconds) override { cdgTimes.push_back(centiseconds); }
    void ApplyFontSettings(int choice) override { fontChoices.push_back(choice); }
    void ShowStatusText(const QString& text) override
    {
        status = text;
        statusTexts.push_back(text);
    }
    void ResetNumber() override { ++numberResets; }
    void SetShowNextSong(int on) override { nextSongBox = on; }
    bool ShowingScore() const override { return showingScore; }
    void SetScore(const QString& digits, const QString& comment) override
    {
        scoreDigits = digits;
        scoreComment = comment;
    }
    // Any nonzero value turns the score screen on, and ShowingScore then reports true.
    void SetScoreScreen(int on) override { showingScore = on != 0; }
    void SetOutputRect(int x, int y, int width, int height) override
    {
        outputRect = {x, y, width, height};
    }

    // Lyric calls in order; a test clears it between ticks.
    std::vector<std::string> trace;
    int state = 0;
    int selector = 1;
    QString lineA, lineB, sung, title, subtitle, status;
    std::vector<QString> statusTexts;
    std::size_t cdgBytes = 0;  // of the last stream loaded
    int lineDuration = 0;
    int displayMode = 0;
    // -1 shows that SetSmoothWipe was never called.
    int smoothWipe = -1;
    std::filesystem::path cdgPath;
    int cdgLoads = 0;
    bool cdgLoadSucceeds = true;
    std::vector<unsigned> cdgTimes;
    std::vector<int> fontChoices;
    int numberResets = 0;
    int nextSongBox = 0;
    bool showingScore = false;
    QString scoreDigits, scoreComment;
    struct {
        int x = 0, y = 0, width = 0, height = 0;
    } outputRect;

private:
    void Note(std::string call) { trace.push_back(std::move(call)); }
};
