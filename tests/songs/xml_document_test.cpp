/*
 * Checks the CXmlDocument wrapper: loading files, walking the root through CXmlNode and CXmlNodes,
 * and reading names, attributes and text. Each fixture test writes bytes into a temporary folder
 * and loads them through LoadRoot, which also returns the document's root. Wherever nothing exists
 * (a failed load, an index out of range, a null pointer), the tests expect an empty node rather
 * than null, and every accessor on it answers empty or false. Other cases cover UTF-16 input,
 * nodes that outlive their document, and entities that are left unexpanded.
 */
#include "songs/xml_document.h"

#include <gtest/gtest.h>

#include "platform/text_widening.h"
#include "support/temp_dir.h"

using RvXml::CXmlDocument;
using RvXml::CXmlNode;
using RvXml::CXmlNodePtr;
using RvXml::CXmlNodes;
using RvXml::CXmlNodesPtr;

namespace {

class XmlDocumentTest : public testing::Test {
protected:
    // Every call writes to the same name, doc.xml, and reloads document_. A failed load is
    // reported through EXPECT so the test goes on, and the root returned is then the empty node
    // shown at the end of EmptyNodesAnswerEmpty.
    CXmlNodePtr LoadRoot(std::string_view xml)
    {
        EXPECT_TRUE(document_.Load(dir_.Write("doc.xml", xml))) << xml;
        return document_.GetRoot();
    }

    // Lives as long as the test, so files written in one step can still be loaded in a later step.
    TempDir dir_;
    CXmlDocument document_;
};

// Malformed text, a declaration with no element, and zero bytes are all refused, and so are a path
// that does not exist and a folder.
TEST_F(XmlDocumentTest, LoadFailures)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not XML", "just some text"},
        {"not well-formed", "<data><a></data>"},
        {"no root element", "<?xml version=\"1.0\"?>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(document_.Load(dir_.Write("bad.xml", c.bytes))) << c.name;
    }
    EXPECT_FALSE(document_.Load(dir_.path() / "missing.xml"));
    EXPECT_FALSE(document_.Load(dir_.path()));
    EXPECT_FALSE(CXmlDocument::IsFileExist(dir_.path() / "missing.xml"));
    // IsFileExist only asks whether the path is there, so a zero-byte file counts even though it
    // would not load.
    EXPECT_TRUE(CXmlDocument::IsFileExist(dir_.Write("here.xml", "")));
}

TEST_F(XmlDocumentTest, ElementChildrenInDocumentOrder)
{
    // Text, a processing instruction, a comment and CDATA lie between the elements. Only the three
    // elements a, b and c are counted as children.
    const CXmlNodePtr root = LoadRoot(
        "<data>text<?pi x?><!-- note --><a/>more<b><inner/></b><![CDATA[c]]><c/></data>");
    EXPECT_EQ(root->GetName(), u"data");
    const CXmlNodesPtr children = root->GetChildren();
    ASSERT_EQ(children->GetCount(), 3);
    EXPECT_EQ((*children)[0]->GetName(), u"a");
    EXPECT_EQ((*children)[1]->GetName(), u"b");
    EXPECT_EQ(children->GetItem(2)->GetName(), u"c");
    // One past the end and -1 both give an empty node rather than failing.
    EXPECT_TRUE((*children)[3]->IsEmpty());
    EXPECT_TRUE((*children)[-1]->IsEmpty());
    EXPECT_EQ((*children)[0]->GetChildren()->GetCount(), 0);
}

TEST_F(XmlDocumentTest, Attributes)
{
    // Attribute t holds an entity reference and a raw tab. Attribute v holds raw UTF-8 bytes,
    // which must come back as UTF-16.
    const CXmlNodePtr root = LoadRoot("<data s=\"m\" e=\"\" t=\"a&amp;b\tc\" v=\"\xC4\x90\xC3\xAA\"/>");
    EXPECT_EQ(root->GetAttribute(u"s"), u"m");
    EXPECT_EQ(root->GetAttribute(u"S"), u"");  // names match exactly
    EXPECT_EQ(root->GetAttribute(u"missing"), u"");
    EXPECT_EQ(root->GetAttribute(u"missing", u"def"), u"def");
    // An attribute that is present but empty gets the default, just as a missing one does.
    EXPECT_EQ(root->GetAttribute(u"e", u"def"), u"def");
    EXPECT_EQ(root->GetAttribute(u"s", u"def"), u"m");
    EXPECT_EQ(root->GetAttribute(u"t"), u"a&b c");  // a tab in a value reads as a blank
    EXPECT_EQ(root->GetAttribute(u"v"), u"\u0110\u00EA");
    // A default is never written back.
    EXPECT_EQ(root->GetAttribute(u"missing"), u"");
}

// Text is the text of every descendant, white space exactly as written.
TEST_F(XmlDocumentTest, ValueJoinsNestedTextAndKeepsWhiteSpace)
{
    // Text from comments and processing instructions is left out. CDATA is copied verbatim,
    // references are expanded, and CR LF is read as a single LF.
    struct Case {
        const char* xml;
        std::u16string value;
    };
    const Case cases[] = {
        {"<data>Anh </data>", u"Anh "},
        {"<data> </data>", u" "},
        {"<data>\n  <w>a</w>\n  <w>b</w>\n</data>", u"\n  a\n  b\n"},
        {"<data>x<b>y<c>z</c></b>w<![CDATA[ <v> ]]><!-- no --></data>", u"xyzw <v> "},
        {"<data>a&lt;b&#x110;</data>", u"a<b\u0110"},
        {"<data>one\r\ntwo</data>", u"one\ntwo"},
        {"<data/>", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadRoot(c.xml)->GetValue(), c.value) << c.xml;
    }
}

// GetValue with a default stores that default into an empty element. A later call with no default
// then returns it, unlike GetAttribute.
TEST_F(XmlDocumentTest, ValueDefaultIsWrittenIntoTheNode)
{
    const CXmlNodePtr root = LoadRoot("<data><title/><link>x</link></data>");
    const CXmlNodePtr title = (*root->GetChildren())[0];
    EXPECT_EQ(title->GetValue(u"Untitled"), u"Untitled");
    EXPECT_EQ(title->GetValue(), u"Untitled");
    const CXmlNodePtr link = (*root->GetChildren())[1];
    // An element that already has text keeps it, and the default is ignored.
    EXPECT_EQ(link->GetValue(u"other"), u"x");
    EXPECT_EQ(link->GetValue(), u"x");
}

// A document that was never loaded still hands out a non-null root, and that root is empty.
TEST_F(XmlDocumentTest, EmptyNodesAnswerEmpty)
{
    CXmlDocument none;
    const CXmlNodePtr root = none.GetRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsEmpty());
    EXPECT_EQ(root->GetName(), u"");
    EXPECT_EQ(root->GetValue(), u"");
    EXPECT_EQ(root->GetAttribute(u"s"), u"");
    EXPECT_EQ(root->GetChildren()->GetCount(), 0);
    std::u16string text;
    // The Raw getters and SetValue report failure with false on an empty node.
    EXPECT_FALSE(root->GetValueRaw(text));
    EXPECT_FALSE(root->SetValue(u"x"));
    EXPECT_FALSE(root->GetAttributeRaw(u"s", text));
    EXPECT_EQ(CXmlNodes().GetCount(), 0);
    EXPECT_TRUE(CXmlNodes()[0]->IsEmpty());
    // A node wrapped around a null pointer is empty rather than invalid.
    EXPECT_TRUE(CXmlNode(CXmlNodePtr()).IsEmpty());

    // A file that is not well-formed leaves an empty document behind.
    EXPECT_FALSE(document_.Load(dir_.Write("bad.xml", "<data><a s=\"1\"></data>")));
    EXPECT_TRUE(document_.GetRoot()->IsEmpty());
    // Close leaves the root in the same empty state as a failed load.
    document_.Close();
    EXPECT_TRUE(document_.GetRoot()->IsEmpty());
}

TEST_F(XmlDocumentTest, NodesOutliveTheirDocument)
{
    CXmlNodePtr copy;
    {
        CXmlDocument document;
        ASSERT_TRUE(document.Load(dir_.Write("doc.xml", "<data><a s=\"1\">t</a></data>")));
        // The copy is made while the document is alive, and it is read only after the document has
        // gone out of scope. A CXmlNode must therefore stay usable without its CXmlDocument.
        copy = std::make_shared<CXmlNode>((*document.GetRoot()->GetChildren())[0]);
    }
    EXPECT_EQ(copy->GetName(), u"a");
    EXPECT_EQ(copy->GetAttribute(u"s"), u"1");
    EXPECT_EQ(copy->GetValue(), u"t");
}

TEST_F(XmlDocumentTest, Utf16FileWithByteOrderMark)
{
    const std::u16string xml = u"<data s=\"\u0110\u00EA\">\u1EA0</data>";
    // An FF FE mark followed by each UTF-16 unit low byte first. The attribute and text are
    // letters outside ASCII, so the decoding shows in the result.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : xml) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    const CXmlNodePtr root = LoadRoot(bytes);
    EXPECT_EQ(root->GetAttribute(u"s"), u"\u0110\u00EA");
    EXPECT_EQ(root->GetValue(), u"\u1EA0");
}

// Song files come from anywhere: nothing outside the file is read or expanded.
TEST_F(XmlDocumentTest, NoEntityIsResolved)
{
    // One entity points at a real file on disk and one is internal. The load must still succeed,
    // with neither entity expanded in text or attributes.
    const std::filesystem::path secret = dir_.Write("secret.txt", "SECRET-CONTENT");
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE data [\n"
                            "  <!ENTITY file SYSTEM \"file://" + secret.string() + "\">\n"
                            "  <!ENTITY word \"expanded\">\n"
                            "]>\n<data a=\"&file;\">&file;|&word;</data>";
    const CXmlNodePtr root = LoadRoot(xml);
    EXPECT_EQ(Utf16ToUtf8(root->GetValue()).find("SECRET"), std::string::npos);
    EXPECT_EQ(Utf16ToUtf8(root->GetAttribute(u"a")).find("SECRET"), std::string::npos);
    // Checks the internal entity as well, so even plain replacement text is not substituted.
    EXPECT_EQ(Utf16ToUtf8(root->GetValue()).find("expanded"), std::string::npos);
}

} // namespace
