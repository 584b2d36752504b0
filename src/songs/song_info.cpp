/*
 * Reads song information files into their title and link fields. The path and byte entry points
 * both refuse input above kMaxSongInfoBytes and load it through CXmlDocument. FieldsOf then reads
 * only direct children of a root named exactly "data". LinkedFileName reduces a link to its last
 * path component.
 */
#include "songs/song_info.h"

#include "songs/xml_document.h"

#include <utility>

namespace {

SongInfoFields FieldsOf(const RvXml::CXmlDocument& document)
{
    SongInfoFields info;
    const RvXml::CXmlNodePtr root = document.GetRoot();
    if (!root || root->GetName() != u"data")
        return info;
    const RvXml::CXmlNodesPtr children = root->GetChildren();
    const std::int32_t count = children ? children->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const RvXml::CXmlNodePtr child = children->GetItem(i);
        if (!child)
            continue;
        const std::u16string name = child->GetName();
        if (name == u"title")
            info.title = child->GetValue();
        else if (name == u"karaokelink")
            info.link = child->GetValue();
    }
    return info;
}

}  // namespace

SongInfoFields ReadSongInfoFile(const std::filesystem::path& path)
{
    RvXml::CXmlDocument document;
    if (!document.Load(path, kMaxSongInfoBytes))
        return {};
    return FieldsOf(document);
}

SongInfoFields ParseSongInfo(std::string bytes)
{
    // Checked before parsing, so oversized bytes are refused unread, matching the bound the path
    // reader passes to Load.
    if (bytes.size() > kMaxSongInfoBytes)
        return {};
    RvXml::CXmlDocument document;
    if (!document.LoadBytes(std::move(bytes)))
        return {};
    return FieldsOf(document);
}

std::u16string LinkedFileName(std::u16string_view link)
{
    // For u"songs\\a.swf" the cut falls on the backslash and the name is "a.swf". A trailing slash
    // leaves an empty name, which is refused below.
    const std::size_t cut = link.find_last_of(u"/\\");
    const std::u16string_view name = cut == std::u16string_view::npos ? link : link.substr(cut + 1);
    if (name.empty() || name == u"." || name == u".." || name.find(u'\0') != std::u16string_view::npos)
        return {};
    return std::u16string(name);
}
