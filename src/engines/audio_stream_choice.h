#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rules that pick one audio stream of a video file: the karaoke or the
// music track by the marks in its name, or a stream by its number. Plain
// values only, so the rules are tested without a pipeline.

// One stream that a file offers, in the order the player lists them.
struct OfferedStream {
    bool audio = false;
    std::u16string name;
};

// The video player's stream members, as the rules read and change them.
struct AudioStreamMembers {
    int enabledStreamIndex = 0;  // list index of the stream last enabled
    int currentAudioStream = 1;  // 1-based number among the audio streams
    int audioStreamCount = 1;    // audio streams found by the last scan
};

inline constexpr int kKaraokeTrack = 0;
inline constexpr int kMusicTrack = 1;

// Whether the name carries one of the track's case-sensitive marks
// ("Karaoke", "897", "3687" for the karaoke track; "Music", "Nhac", "896",
// "3686" for the music track).
bool NameMarksTrack(std::u16string_view name, int track);

// Whether the path asks for the two tracks swapped ("!!" anywhere).
bool PathSwapsTracks(std::u16string_view mediaPath);

// Picks the karaoke (0) or music (1) stream: a marked name wins, the last
// marked one over earlier ones; otherwise the second audio stream for
// karaoke, the first for music. Updates `members` and returns the list index
// to enable, or -1 when nothing is to be enabled. A background video changes
// nothing. Otherwise the count and the current stream first go back to one
// stream, the first, which is what they stay at when the list (empty without
// a pipeline) offers fewer than two streams.
int ChooseDefaultAudioStream(const std::vector<OfferedStream>& streams, int track,
                             bool background, std::u16string_view mediaPath,
                             AudioStreamMembers& members);

// Picks the audio stream with this 1-based number. Updates `members` and
// returns the list index to enable, or -1 when there is no such stream.
// A background video changes nothing.
int ChooseAudioStream(const std::vector<OfferedStream>& streams, int number, bool background,
                      AudioStreamMembers& members);

// Builds a stream's name from its tags and stream id: the title, the
// language in brackets, then "PID n" (decimal) when the id ends in a
// transport stream's eight-digit hex PID, else "#" and the demuxer's own
// track number. The long hash at the front of an id is left out, so its
// digits never pass for a mark.
std::u16string BuildAudioStreamName(std::u16string_view title, std::u16string_view language,
                                    std::string_view streamId);
