/*
 * Table-driven tests for choosing an audio stream from a list of offered streams.
 * ChooseDefaultAudioStream picks one from the stream names, the track asked for, a background flag
 * and the file path, and ChooseAudioStream picks one by number. Both return the list index they
 * enabled, or -1, and rewrite an AudioStreamMembers, so each row holds the members before the
 * call, the index expected back and all three members expected after. NameMarksTrack and
 * BuildAudioStreamName, the name matching and name building the choice relies on, are checked on
 * their own.
 */
#include "engines/audio_stream_choice.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// A video stream followed by audio streams of these names, as the player lists them.
std::vector<OfferedStream> VideoWith(std::vector<std::u16string> audioNames)
{
    // Index 0 is always this video entry, so the first audio name lands at index 1; that is why
    // the expected indices in the tables start at 1.
    std::vector<OfferedStream> streams{{false, u"video"}};
    // The names are moved out of the by-value parameter; true flags each entry as audio.
    for (auto& name : audioNames)
        streams.push_back({true, std::move(name)});
    return streams;
}

// One call of ChooseDefaultAudioStream: streams, track, background and path go in unchanged, and
// before/after are the members the call reads and rewrites.
struct DefaultCase {
    const char* what;
    std::vector<OfferedStream> streams;
    // The rows pass 0 for karaoke and 1 for music; any other value only recounts the streams and
    // enables nothing.
    int track;
    bool background;
    std::u16string path;
    // Copied into a local before the call, so each row starts from its own members and rows cannot
    // leak into one another.
    AudioStreamMembers before;
    int expectedIndex;  // list index enabled, -1 none
    AudioStreamMembers after;
};

// gtest uses this to name a failing parameter; printing only the description keeps the stream
// lists out of the output.
void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.what; }


class DefaultAudioStreamTable : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultAudioStreamTable, ChoosesTheTrack)
{
    const DefaultCase& c = GetParam();
    // A copy is needed because GetParam is const while the chooser writes the members through a
    // reference.
    AudioStreamMembers members = c.before;
    EXPECT_EQ(ChooseDefaultAudioStream(c.streams, c.track, c.background, c.path, members),
              c.expectedIndex)
        << c.what;
    // All three members are checked, not just the returned index, because some rows change the
    // members while returning -1.
    EXPECT_EQ(members.enabledStreamIndex, c.after.enabledStreamIndex) << c.what;
    EXPECT_EQ(members.currentAudioStream, c.after.currentAudioStream) << c.what;
    EXPECT_EQ(members.audioStreamCount, c.after.audioStreamCount) << c.what;
}

// Rows that test a reset start from {5, 2, 2} instead, so any member the call leaves alone stays
// visibly different.
const AudioStreamMembers kFresh{0, 1, 1};

// Marks are case-sensitive substrings: "Karaoke", 897 and 3687 pick the karaoke track, and
// "Music", "Nhac" and 896 pick the music track. With no mark, karaoke falls back to the second
// audio stream and music to the first. "!!" anywhere in the path swaps the track asked for. When
// several streams carry the mark, the last one wins. Fewer than two audio streams, or a
// background, enable nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultAudioStreamTable,
    ::testing::Values(
        DefaultCase{"unmarked names, karaoke: the second audio stream",
                    VideoWith({u"Track A", u"Track B"}), 0, false, u"/s/a.mkv", kFresh, 2,
                    {2, 2, 2}},
        DefaultCase{"unmarked names, music: the first audio stream",
                    VideoWith({u"Track A", u"Track B"}), 1, false, u"/s/a.mkv", kFresh, 1,
                    {1, 1, 2}},
        DefaultCase{"first stream named Karaoke, karaoke: the first",
                    VideoWith({u"Karaoke", u"Other"}), 0, false, u"/s/a.mkv", kFresh, 1,
                    {1, 1, 2}},
        DefaultCase{"first stream named Karaoke, music: falls back to the first",
                    VideoWith({u"Karaoke", u"Other"}), 1, false, u"/s/a.mkv", kFresh, 1,
                    {1, 1, 2}},
        DefaultCase{"Music and Karaoke names: karaoke by name",
                    VideoWith({u"Music [vie] #002", u"Karaoke [vie] #003"}), 0, false,
                    u"/s/a.mkv", kFresh, 2, {2, 2, 2}},
        DefaultCase{"Karaoke first, Music second: music by name",
                    VideoWith({u"Karaoke", u"Music"}), 1, false, u"/s/a.mkv", kFresh, 2,
                    {2, 2, 2}},
        DefaultCase{"lower-case karaoke is no mark: the fallback",
                    VideoWith({u"karaoke", u"beat"}), 0, false, u"/s/a.mkv", kFresh, 2,
                    {2, 2, 2}},
        DefaultCase{"lower-case music is no mark: the fallback",
                    VideoWith({u"x", u"music"}), 1, false, u"/s/a.mkv", kFresh, 1, {1, 1, 2}},
        DefaultCase{"accented Nhạc is no mark", VideoWith({u"x", u"Nh\u1EA1c"}), 1, false,
                    u"/s/a.mkv", kFresh, 1, {1, 1, 2}},
        DefaultCase{"Nhac marks the music track", VideoWith({u"x", u"Nhac"}), 1, false,
                    u"/s/a.mkv", kFresh, 2, {2, 2, 2}},
        DefaultCase{"8970 contains the 897 mark", VideoWith({u"8970", u"other"}), 0, false,
                    u"/s/a.mkv", kFresh, 1, {1, 1, 2}},
        DefaultCase{"PIDs 896 and 897: music by PID", VideoWith({u"PID 897", u"PID 896"}), 1,
                    false, u"/s/a.ts", kFresh, 2, {2, 2, 2}},
        DefaultCase{"3687 marks karaoke", VideoWith({u"PID 3686", u"PID 3687"}), 0, false,
                    u"/s/a.ts", kFresh, 2, {2, 2, 2}},
        DefaultCase{"the last marked stream wins",
                    VideoWith({u"Karaoke 1", u"Karaoke 2", u"x"}), 0, false, u"/s/a.mkv",
                    kFresh, 2, {2, 2, 3}},
        DefaultCase{"!! swaps: karaoke asks for the music stream",
                    VideoWith({u"Music", u"Karaoke"}), 0, false, u"/s/song!!.mkv", kFresh, 1,
                    {1, 1, 2}},
        DefaultCase{"!! swaps: music asks for the karaoke stream",
                    VideoWith({u"Music", u"Karaoke"}), 1, false, u"/s!!/song.mkv", kFresh, 2,
                    {2, 2, 2}},
        DefaultCase{"one audio stream beside the video: counted, nothing enabled",
                    VideoWith({u"Karaoke"}), 0, false, u"/s/a.mkv", {5, 2, 2}, -1,
                    {5, 1, 1}},
        DefaultCase{"a list of one stream is no choice and resets the members",
                    {{true, u"Karaoke"}}, 0, false, u"/s/a.mp4", {5, 2, 2}, -1, {5, 1, 1}},
        DefaultCase{"no audio at all", {{false, u"video"}, {false, u"video 2"}}, 0, false,
                    u"/s/a.mkv", {5, 2, 2}, -1, {5, 1, 0}},
        DefaultCase{"no pipeline: an empty list resets the members", {}, 0, false,
                    u"/s/a.mkv", {5, 2, 2}, -1, {5, 1, 1}},
        DefaultCase{"another track value only counts", VideoWith({u"Karaoke", u"Music"}), 2,
                    false, u"/s/a.mkv", kFresh, -1, {0, 1, 2}},
        DefaultCase{"the background changes nothing", VideoWith({u"Music", u"Karaoke"}), 0,
                    true, u"/s/bg.mpg", {5, 2, 2}, -1, {5, 2, 2}}));

// Number counts audio streams from 1, so it equals the list index as long as the video entry sits
// at 0, as VideoWith builds it.
struct NumberCase {
    const char* what;
    std::vector<OfferedStream> streams;
    int number;
    bool background;
    AudioStreamMembers before;
    int expectedIndex;
    AudioStreamMembers after;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.what; }


class AudioStreamByNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AudioStreamByNumberTable, EnablesTheNumberedStream)
{
    const NumberCase& c = GetParam();
    AudioStreamMembers members = c.before;
    // Unlike the default choice, this call takes no path, so "!!" and the name marks play no part.
    EXPECT_EQ(ChooseAudioStream(c.streams, c.number, c.background, members), c.expectedIndex)
        << c.what;
    EXPECT_EQ(members.enabledStreamIndex, c.after.enabledStreamIndex) << c.what;
    EXPECT_EQ(members.currentAudioStream, c.after.currentAudioStream) << c.what;
    EXPECT_EQ(members.audioStreamCount, c.after.audioStreamCount) << c.what;
}

// A number past the streams resets only the enabled index to 0, keeps the current stream and
// recounts: {2, 2, 5} becomes {0, 2, 2}. An empty list resets only the enabled index, and a
// background touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioStreamByNumberTable,
    ::testing::Values(
        NumberCase{"the second of two", VideoWith({u"a", u"b"}), 2, false, {1, 1, 2}, 2,
                   {2, 2, 2}},
        NumberCase{"the first of two", VideoWith({u"a", u"b"}), 1, false, {2, 2, 2}, 1,
                   {1, 1, 2}},
        NumberCase{"a number past the streams enables nothing, keeps the current",
                   VideoWith({u"a", u"b"}), 3, false, {2, 2, 5}, -1, {0, 2, 2}},
        NumberCase{"no pipeline: only the enabled index goes back", {}, 1, false, {2, 2, 2},
                   -1, {0, 2, 2}},
        NumberCase{"the background changes nothing", VideoWith({u"a", u"b"}), 2, true,
                   {1, 1, 2}, -1, {1, 1, 2}}));

// "KARAOKE" failing shows the match is case-sensitive, "Musical" passing shows it is a substring
// test, and track 2 has no mark at all.
TEST(NameMarksTrack, MarksAreCaseSensitiveSubstrings)
{
    EXPECT_TRUE(NameMarksTrack(u"My Karaoke mix", kKaraokeTrack));
    EXPECT_FALSE(NameMarksTrack(u"KARAOKE", kKaraokeTrack));
    EXPECT_TRUE(NameMarksTrack(u"x3687y", kKaraokeTrack));
    EXPECT_TRUE(NameMarksTrack(u"Musical", kMusicTrack));
    EXPECT_FALSE(NameMarksTrack(u"Karaoke", kMusicTrack));
    EXPECT_FALSE(NameMarksTrack(u"Karaoke", 2));
}

// The stream id is a plain char string, unlike the UTF-16 title and language.
struct NameCase {
    const char* what;
    std::u16string title;
    std::u16string language;
    const char* streamId;
    std::u16string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }


class AudioStreamNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(AudioStreamNameTable, BuildsTheName)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(BuildAudioStreamName(c.title, c.language, c.streamId), c.expected) << c.what;
}

// The name is the title, then the language in brackets, then a number from the stream id's part
// after the last '/'. A matroska "003:uid" gives "#003" with the uid dropped. A transport stream's
// hex PID is shown in decimal: 00000381 becomes PID 897, and 00000e66 becomes PID 3686. An id with
// no '/' adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioStreamNameTable,
    ::testing::Values(
        NameCase{"matroska: title, language, track number without the uid", u"Karaoke",
                 u"vie", "a2c840403968f8b9ee68f77f82941c581cb74175/003:519686393415885564",
                 u"Karaoke [vie] #003"},
        NameCase{"transport stream: the PID in decimal", u"", u"",
                 "632432e141c363995d15f3238862299547e9a9b4b3ba146f5e2839010396bbd0:1/00000381",
                 u"PID 897"},
        NameCase{"transport stream PID 0xE66", u"", u"eng", "abc/00000e66", u"[eng] PID 3686"},
        NameCase{"a bare hash adds nothing", u"Music", u"",
                 "632432e141c363995d15f3238862299547e9a9b4b3ba146f5e2839010396bbd0",
                 u"Music"},
        NameCase{"no id at all", u"Nhac", u"", "", u"Nhac"},
        NameCase{"a Vietnamese title stays as it is", u"Nh\u1EA1c n\u1EC1n", u"vie",
                 "h/002", u"Nh\u1EA1c n\u1EC1n [vie] #002"}));

}  // namespace
