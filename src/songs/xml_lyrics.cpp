// XML lyric files: a "data" root, one element per line whose "s" attribute
// names the singer, one child per syllable timed by its "va" attribute.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "songs/field_parser.h"
#include "songs/lyric_table.h"
#include "songs/xml_document.h"

namespace {

constexpr std::int32_t kEntryLimit = static_cast<std::int32_t>(kLyricEntryCount);

// "*1" to "*4" in syllable texts stand for a plain "* ".
void ReplaceStarMarks(std::u16string& text)
{
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == u'*' && text[k + 1] >= u'1' && text[k + 1] <= u'4')
            text[k + 1] = u' ';
    }
}

// The time of a "va" value "m:ss:th" in ms; 0 when it does not read.
std::int32_t SyllableTime(std::u16string_view va)
{
    std::int32_t v[4] = {};
    if (!ScanAllFields(va, "%d:%d:%1d%1d", v))
        return 0;
    const std::int64_t time = ((std::int64_t{v[0]} * 60 + v[1]) * 100 + v[2] * 10 + v[3]) * 10;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(time, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void LyricTable::LoadXml(const std::filesystem::path& path)
{
    RvXml::CXmlDocument document;
    if (!document.Load(path))
        return;
    const RvXml::CXmlNodePtr root = document.GetRoot();
    if (root->GetName() != u"data")
        return;

    std::u16string previousSinger;
    const RvXml::CXmlNodesPtr lines = root->GetChildren();
    for (std::int32_t k = 0; k < lines->GetCount() && count < kEntryLimit; ++k) {
        const RvXml::CXmlNodePtr line = (*lines)[k];
        const std::u16string singer = line->GetAttribute(u"s");
        if (singer == previousSinger) {
            LoadXmlLine(*line, 0);
            continue;
        }
        previousSinger = singer;
        LoadXmlLine(*line, singer == u"m" ? 1 : singer == u"f" ? 2 : 3);
    }
}

void LyricTable::LoadXmlLine(RvXml::CXmlNode& line, int singerMode)
{
    if (count < 0 || count >= kEntryLimit)
        return;
    static constexpr const char16_t* kMarks[] = {u"M: ", u"F: ", u"D: "};
    if (singerMode >= 1 && singerMode <= 3)
        CopyText(entries[count].text, kLyricTextUnits, kMarks[singerMode - 1]);

    bool lineStarted = false;
    const RvXml::CXmlNodesPtr syllables = line.GetChildren();
    for (std::int32_t k = 0; k < syllables->GetCount() && count < kEntryLimit; ++k) {
        const RvXml::CXmlNodePtr syllable = (*syllables)[k];
        const std::int32_t time = SyllableTime(syllable->GetAttribute(u"va"));
        if (time <= 0)
            continue;
        std::u16string text = syllable->GetValue();
        ReplaceStarMarks(text);
        LyricEntry& entry = entries[count];
        // The mark, when there is one, is already in the slot of the line's first entry.
        AppendText(entry.text, kLyricTextUnits, text.c_str());
        entry.lineType = lineStarted ? kLyricContinue : kLyricNewLine;
        entry.startTime = time;
        entry.shown = false;
        lineStarted = true;
        ++count;
    }
}
