/*
 * Picks which audio stream of a file with several plays, and builds a label for each stream.
 * ChooseDefaultAudioStream scans the offered streams, numbering the audio ones from 1 into
 * `members`, and picks the karaoke or music track by name marks, falling back to a fixed position.
 * A "!!" in the media path swaps the two tracks. ChooseAudioStream picks the stream at a given
 * 1-based audio number. BuildAudioStreamName joins the title, the bracketed language and a part
 * taken from the stream id.
 */
#include "engines/audio_stream_choice.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

// Marks are matched case-sensitively, as substrings anywhere in the name.
constexpr std::array<std::u16string_view, 3> kKaraokeMarks = {u"Karaoke", u"897", u"3687"};
constexpr std::array<std::u16string_view, 4> kMusicMarks = {u"Music", u"Nhac", u"896", u"3686"};

bool ContainsAny(std::u16string_view name, auto const& marks)
{
    for (std::u16string_view mark : marks) {
        if (name.find(mark) != std::u16string_view::npos)
            return true;
    }
    return false;
}

// Transport streams name each elementary stream by its PID in eight hex digits.
bool IsTransportStreamPid(std::string_view tail)
{
    if (tail.size() != 8)
        return false;
    for (char c : tail) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

void AppendAscii(std::u16string& out, std::string_view text)
{
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
}

void AppendPart(std::u16string& out, std::u16string_view part)
{
    if (part.empty())
        return;
    if (!out.empty())
        out.push_back(u' ');
    out.append(part);
}

}  // namespace

bool NameMarksTrack(std::u16string_view name, int track)
{
    if (track == kKaraokeTrack)
        return ContainsAny(name, kKaraokeMarks);
    if (track == kMusicTrack)
        return ContainsAny(name, kMusicMarks);
    return false;
}

bool PathSwapsTracks(std::u16string_view mediaPath)
{
    return mediaPath.find(u"!!") != std::u16string_view::npos;
}

int ChooseDefaultAudioStream(const std::vector<OfferedStream>& streams, int track,
                             bool background, std::u16string_view mediaPath,
                             AudioStreamMembers& members)
{
    if (background)
        return -1;
    // Any "!!" in the path swaps karaoke and music; other track values stay as they are.
    if (PathSwapsTracks(mediaPath))
        track = track == kKaraokeTrack ? kMusicTrack : kKaraokeTrack;

    // Reset before the scan, so a file that offers no choice never reports
    // the previous video's streams.
    members.audioStreamCount = 1;
    members.currentAudioStream = 1;
    // With fewer than two offered streams there is no choice: the counts above stand and -1 comes
    // back.
    if (streams.size() < 2)
        return -1;

    int karaokeIndex = -1;
    int musicIndex = -1;
    members.audioStreamCount = 0;
    members.currentAudioStream = -1;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (!streams[i].audio)
            continue;
        const int index = static_cast<int>(i);
        const int count = ++members.audioStreamCount;
        if (track == kKaraokeTrack) {
            // Karaoke falls back to the second audio stream; a marked stream overrides it, and the
            // last marked one wins. Audio streams A, B, C with C named "Karaoke": B is taken at
            // count 2, then C with currentAudioStream 3.
            if (members.currentAudioStream < 1 && count == 2) {
                members.currentAudioStream = 2;
                karaokeIndex = index;
            }
            if (NameMarksTrack(streams[i].name, kKaraokeTrack)) {
                members.currentAudioStream = count;
                karaokeIndex = index;
            }
        } else if (track == kMusicTrack) {
            // Music falls back to the first audio stream, and a marked one overrides it in the
            // same way.
            if (members.currentAudioStream < 1 && count == 1) {
                members.currentAudioStream = 1;
                musicIndex = index;
            }
            if (NameMarksTrack(streams[i].name, kMusicTrack)) {
                members.currentAudioStream = count;
                musicIndex = index;
            }
        }
    }
    // Nothing picked, as for a track that is neither karaoke nor music: report stream 1.
    if (members.currentAudioStream == -1)
        members.currentAudioStream = 1;
    // A single audio stream among other streams gives no choice, though the counts stay filled in.
    if (members.audioStreamCount <= 1)
        return -1;
    const int index = track == kKaraokeTrack ? karaokeIndex : musicIndex;
    if (index == -1)
        return -1;
    // enabledStreamIndex changes only when a stream is actually chosen.
    members.enabledStreamIndex = index;
    return index;
}

int ChooseAudioStream(const std::vector<OfferedStream>& streams, int number, bool background,
                      AudioStreamMembers& members)
{
    if (background)
        return -1;
    // Reset first, so no earlier choice survives a scan that picks nothing.
    members.enabledStreamIndex = 0;
    if (streams.empty())
        return -1;

    int chosen = -1;
    members.audioStreamCount = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (!streams[i].audio)
            continue;
        // `number` counts audio streams only, from 1; when none matches, -1 comes back and
        // currentAudioStream keeps its old value.
        if (++members.audioStreamCount == number) {
            chosen = static_cast<int>(i);
            members.enabledStreamIndex = chosen;
            members.currentAudioStream = members.audioStreamCount;
        }
    }
    return chosen;
}

std::u16string BuildAudioStreamName(std::u16string_view title, std::u16string_view language,
                                    std::string_view streamId)
{
    std::u16string name;
    AppendPart(name, title);
    if (!language.empty()) {
        std::u16string bracketed = u"[";
        bracketed.append(language);
        bracketed.push_back(u']');
        AppendPart(name, bracketed);
    }

    const std::size_t slash = streamId.rfind('/');
    // The tail after the last slash; the whole id when there is none.
    std::string_view tail = slash == std::string_view::npos ? streamId : streamId.substr(slash + 1);
    // An id with no slash that is longer than 16 characters is taken as a bare hash and adds
    // nothing.
    if (tail.empty() || (slash == std::string_view::npos && tail.size() > 16))
        return name;  // a bare hash: nothing of the track's own
    std::string part;
    if (IsTransportStreamPid(tail)) {
        char buffer[24];
        // The eight hex digits read as one number: "00000101" becomes "PID 257".
        const unsigned long pid = std::stoul(std::string(tail), nullptr, 16);
        std::snprintf(buffer, sizeof buffer, "PID %lu", pid);
        part = buffer;
    } else {
        part = "#";
        // Other tails keep the text before their first colon, after a "#".
        part.append(tail.substr(0, tail.find(':')));
    }
    std::u16string wide;
    AppendAscii(wide, part);
    AppendPart(name, wide);
    return name;
}
