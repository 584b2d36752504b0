/*
 * Wraps a pugixml document behind UTF-16 node and list handles. Load reads a file within a byte
 * bound and hands the bytes to LoadBytes. LoadBytes picks a decoding from the bytes, parses with
 * fixed options, and keeps the tree only when the parse succeeded with a root element. Each
 * CXmlNode and CXmlNodes holds a shared reference to the document, so handles stay usable after
 * Close or a later load, which only replace this object's own pointer. Missing roots, children or
 * indices come back as empty nodes rather than null pointers.
 */
#include "songs/xml_document.h"

#include <new>
#include <string>

#include "platform/regular_file.h"
#include "platform/text_widening.h"
#include "songs/xml_encoding.h"

namespace RvXml {

namespace {

// White-space-only text is kept, as the lyric files rely on spaces in
// syllables. The document type declaration is skipped unread and entities
// other than the five built-in ones and character references stay as
// written, so nothing outside the file is ever fetched or expanded.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// CDATA counts as text alongside plain character data, so both are joined into values.
bool IsText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text of every descendant in document order, without recursion so that
// deep nesting cannot exhaust the stack.
std::string JoinedText(const pugi::xml_node& root)
{
    std::string text;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (IsText(node))
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until some node has a next sibling, stopping at root so the walk never leaves the
        // subtree. For <a><b>x</b></a> with root a, after x it climbs to b (no sibling), then to
        // a, which is root, and the loop breaks.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return text;
}

} // namespace

CXmlDocument::~CXmlDocument()
{
    Close();
}

void CXmlDocument::Close()
{
    document_.reset();
}

bool CXmlDocument::Create()
{
    Close();
    try {
        // Allocation failure is turned into false, so callers see a failed load instead of an
        // exception.
        document_ = std::make_shared<pugi::xml_document>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CXmlDocument::Load(const std::filesystem::path& path)
{
    return Load(path, kMaxWholeFileBytes);
}

bool CXmlDocument::Load(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    // A missing file returns before Close, so a document loaded earlier stays in place; a failed
    // read below drops it.
    if (!IsFileExist(path))
        return false;
    std::string bytes;
    if (ReadRegularFile(path, bytes, maxBytes) != 0) {
        Close();
        return false;
    }
    return LoadBytes(std::move(bytes));
}

bool CXmlDocument::LoadBytes(std::string bytes)
{
    // Creating first means every failure below, including kUnknown and allocation failure, leaves
    // a fresh empty document rather than the previous one.
    if (!Create())
        return false;
    pugi::xml_parse_result result;
    switch (const XmlDecoding decoding = ChooseXmlDecoding(bytes); decoding.kind) {
    case XmlDecoding::kParser:
        result = document_->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
        break;
    case XmlDecoding::kLatin1:
        result = document_->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_latin1);
        break;
    case XmlDecoding::kCodePage:
        try {
            const std::u16string wide = WidenText(bytes, decoding.codePage);
            // Frees the 8-bit bytes before the parse, so they are not held alongside the wide
            // copy.
            std::string().swap(bytes);
            // The length is given in bytes, hence the unit count times sizeof(char16_t).
            result = document_->load_buffer(wide.data(), wide.size() * sizeof(char16_t), kParseOptions,
                                            pugi::encoding_utf16);
        } catch (const std::bad_alloc&) {
            return false;
        }
        break;
    case XmlDecoding::kUnknown:
        return false;
    }
    // A successful status alone is not enough; a root element must also exist.
    if (result.status == pugi::status_ok && document_->document_element())
        return true;
    // The parser keeps what it read before the fault; a failed load leaves an empty document.
    document_->reset();
    return false;
}

bool CXmlDocument::IsFileExist(const std::filesystem::path& path)
{
    return OpenRegularFile(path).valid();
}

CXmlNodePtr CXmlDocument::GetRoot() const
{
    // With no document, never created or closed, the root is an empty node, never a null pointer.
    if (!document_)
        return std::make_shared<CXmlNode>();
    return std::make_shared<CXmlNode>(document_, document_->document_element());
}

CXmlNode::CXmlNode(const CXmlNodePtr& other)
{
    if (other) {
        document_ = other->document_;
        node_ = other->node_;
    }
}

CXmlNode::CXmlNode(DocumentRef document, pugi::xml_node node)
    : document_(node ? std::move(document) : nullptr), node_(node)
{
}

std::u16string CXmlNode::GetName() const
{
    return node_ ? Utf8ToUtf16(node_.name()) : std::u16string();
}

std::u16string CXmlNode::GetValue(std::optional<std::u16string_view> defaultValue)
{
    std::u16string text;
    if (!GetValueRaw(text))
        text.clear();
    // Writing the default through SetValue replaces the node's children in the tree, which is why
    // this method is not const. On an empty node SetValue fails, but the default is still
    // returned.
    if (text.empty() && defaultValue) {
        text = *defaultValue;
        SetValue(text);
    }
    return text;
}

std::u16string CXmlNode::GetAttribute(std::u16string_view name,
                                      std::optional<std::u16string_view> defaultValue) const
{
    std::u16string value;
    if (!GetAttributeRaw(name, value))
        value.clear();
    if (value.empty() && defaultValue)
        value = *defaultValue;
    return value;
}

CXmlNodesPtr CXmlNode::GetChildren() const
{
    std::vector<pugi::xml_node> children;
    // Only element children are listed, so indices count elements and skip text, comments and
    // other node types.
    for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            children.push_back(child);
    }
    return std::make_shared<CXmlNodes>(document_, std::move(children));
}

bool CXmlNode::GetValueRaw(std::u16string& text) const
{
    if (!node_)
        return false;
    // A text node yields its own value; an element joins all descendant text, so <t>a<b>b</b></t>
    // gives "ab".
    text = Utf8ToUtf16(IsText(node_) ? std::string(node_.value()) : JoinedText(node_));
    return true;
}

bool CXmlNode::SetValue(std::u16string_view text)
{
    if (!node_)
        return false;
    if (IsText(node_))
        return node_.set_value(Utf16ToUtf8(text).c_str());
    // Removing every child first leaves the new text node as the only child, so a later GetValue
    // returns exactly this text.
    while (node_.first_child())
        node_.remove_child(node_.first_child());
    return node_.append_child(pugi::node_pcdata).set_value(Utf16ToUtf8(text).c_str());
}

bool CXmlNode::GetAttributeRaw(std::u16string_view name, std::u16string& value) const
{
    if (!node_)
        return false;
    // The name is matched after conversion to UTF-8, case-sensitively; a missing attribute still
    // returns true, with an empty value.
    const pugi::xml_attribute attribute = node_.attribute(Utf16ToUtf8(name).c_str());
    value = attribute ? Utf8ToUtf16(attribute.value()) : std::u16string();
    return true;
}

CXmlNodes::CXmlNodes(DocumentRef document, std::vector<pugi::xml_node> nodes)
    : document_(std::move(document)), nodes_(std::move(nodes))
{
}

std::int32_t CXmlNodes::GetCount() const
{
    return static_cast<std::int32_t>(nodes_.size());
}

CXmlNodePtr CXmlNodes::GetItem(std::int32_t index) const
{
    // Negative and too-large indices give an empty node, not a null pointer.
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size())
        return std::make_shared<CXmlNode>();
    return std::make_shared<CXmlNode>(document_, nodes_[static_cast<std::size_t>(index)]);
}

} // namespace RvXml
