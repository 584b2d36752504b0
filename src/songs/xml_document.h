#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

// A small read-mostly layer over the XML parser for the lyric and song
// information files. Song files are untrusted: no DTD, external entity or
// other file is ever read. Text is UTF-16.
namespace RvXml {

class CXmlNode;
class CXmlNodes;
using CXmlNodePtr = std::shared_ptr<CXmlNode>;
using CXmlNodesPtr = std::shared_ptr<CXmlNodes>;

// Nodes and lists keep the parsed document alive for as long as they live.
using DocumentRef = std::shared_ptr<pugi::xml_document>;

class CXmlDocument {
public:
    CXmlDocument() = default;
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Drops the document.
    void Close();
    // Makes a new empty document; false when none could be made.
    bool Create();
    // True when the file exists and parsed as well-formed XML with a root element.
    // 8-bit text is decoded as its declaration names (UTF-8 without one); a
    // Windows code page is widened first. An encoding that cannot be decoded, a
    // file above 64 MiB or a failed parse leaves an empty document.
    bool Load(const std::filesystem::path& path);
    // The same, for a file refused above `maxBytes` (a reader's own, smaller bound).
    bool Load(const std::filesystem::path& path, std::uint64_t maxBytes);
    // The same over the bytes of a whole file already in memory.
    bool LoadBytes(std::string bytes);
    // True when the file is a regular file that can be opened for reading.
    static bool IsFileExist(const std::filesystem::path& path);
    // The document element; an empty node when there is no document or no root.
    CXmlNodePtr GetRoot() const;

private:
    DocumentRef document_;
};

class CXmlNode {
public:
    // An empty node.
    CXmlNode() = default;
    // Shares the node of `other` (empty when `other` is null).
    explicit CXmlNode(const CXmlNodePtr& other);
    CXmlNode(DocumentRef document, pugi::xml_node node);

    // Whether the node is empty.
    bool IsEmpty() const { return !node_; }
    // The element's name; empty for an empty node.
    std::u16string GetName() const;
    // The text of all descendants joined in document order, white space as
    // written. When it is empty and a default is given, returns the default
    // and also makes it the node's text (in memory only).
    std::u16string GetValue(std::optional<std::u16string_view> defaultValue = std::nullopt);
    // The attribute's value, empty when it is missing; the default when the
    // value is empty and a default is given.
    std::u16string GetAttribute(std::u16string_view name,
                                std::optional<std::u16string_view> defaultValue = std::nullopt) const;
    // The element children in document order (an empty list for an empty node).
    CXmlNodesPtr GetChildren() const;

    // The node's text; false for an empty node.
    bool GetValueRaw(std::u16string& text) const;
    // Replaces the node's children with the one text; false for an empty node.
    bool SetValue(std::u16string_view text);
    // The attribute's value, empty when missing; false for an empty node.
    bool GetAttributeRaw(std::u16string_view name, std::u16string& value) const;

private:
    DocumentRef document_;
    pugi::xml_node node_;
};

class CXmlNodes {
public:
    // An empty list.
    CXmlNodes() = default;
    CXmlNodes(DocumentRef document, std::vector<pugi::xml_node> nodes);

    // Number of nodes in the list.
    std::int32_t GetCount() const;
    // The node at `index`; an empty node when there is none there.
    CXmlNodePtr GetItem(std::int32_t index) const;
    CXmlNodePtr operator[](std::int32_t index) const { return GetItem(index); }

private:
    DocumentRef document_;
    std::vector<pugi::xml_node> nodes_;
};

} // namespace RvXml
