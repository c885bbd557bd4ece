/*
 * Checks which stretches of a note count as node links, and where they lie. The table runs code
 * page bytes through FindNodeLinks, and PathsIn cuts each path out of the note by its span, so a
 * wrong offset shows up as a wrong path. The later tests compare spans directly, scan UTF-16
 * editor text with ScanNoteLinks, which also reports code, and ask CanLinkTo which paths could be
 * written as a link at all.
 */
#include "links/NodeLinks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct LinkCase {
    const char* intent;
    std::string note;
    std::vector<std::string> paths; // the links found, in order
};

std::vector<std::string> PathsIn(std::string_view note)
{
    std::vector<std::string> paths;
    for (const NodeLinkSpan& link : FindNodeLinks(note))
        paths.emplace_back(SpanText(note, link.path));
    return paths;
}

// "根" and "甲" in the code page; 0x81 0x5B and 0x81 0x5D are characters whose trail byte
// is a bracket.
const std::string kRoot = "\xB8\xF9";
const std::string kJia = "\xBC\xD7";
const std::string kTrailOpen = "\x81[";
const std::string kTrailClose = "\x81]";

class NodeLinksTable : public testing::TestWithParam<LinkCase> {};

TEST_P(NodeLinksTable, FindsExactlyTheLinks)
{
    EXPECT_EQ(PathsIn(GetParam().note), GetParam().paths) << GetParam().intent;
}

// An opening without a close on its line is dropped, and the search goes on inside it: "[[/a
// [[/b]]" still gives /b, and of a thousand brackets the last two open the link. The trail byte
// rows fail if the bytes are compared one by one instead of character by character.
INSTANTIATE_TEST_SUITE_P(
    Links, NodeLinksTable,
    testing::Values(
        LinkCase{"nominal: a full path",
                 "see [[/" + kRoot + "/" + kJia + "]] here",
                 {"/" + kRoot + "/" + kJia}},
        LinkCase{"nominal: two on a line", "[[/a]] and [[/b/c]]", {"/a", "/b/c"}},
        LinkCase{"nominal: a third bracket before", "[[[/a]]", {"/a"}},
        LinkCase{"nominal: at the end of a note", "x\r\n[[/a]]", {"/a"}},
        LinkCase{"not a link: no slash first", "[[a/b]]", {}},
        LinkCase{"not a link: the slash alone", "[[/]]", {}},
        LinkCase{"not a link: unclosed", "[[/a] and more\r\n]]", {}},
        LinkCase{"not a link: unclosed, then a link", "[[/a [[/b]]", {"/b"}},
        LinkCase{"not a link: across lines", "[[/a\r\nb]]", {}},
        LinkCase{"not a link: in a code span", "`[[/a]]` [[/b]]", {"/b"}},
        LinkCase{"not a link: in a double code span", "`` x ` [[/a]] `` [[/b]]", {"/b"}},
        LinkCase{"nominal: an unmatched backtick is plain", "` [[/a]]", {"/a"}},
        LinkCase{"nominal: a backtick pair after", "a ` b [[/a]] ``", {"/a"}},
        LinkCase{"not a link: a code span over two lines", "`a\r\n[[/a]]`", {}},
        LinkCase{"not a link: escaped bracket", "\\[[/a]]", {}},
        LinkCase{"nominal: an escaped backtick opens no code span", "\\`[[/a]]`", {"/a"}},
        LinkCase{"not a link: fenced block", "```\r\n[[/a]]\r\n```\r\n[[/b]]", {"/b"}},
        LinkCase{"not a link: tilde fence left open", "~~~~\r\n[[/a]]\r\n~~~\r\n[[/b]]", {}},
        LinkCase{"not a link: indented block", "x\r\n\r\n    [[/a]]\r\n\r\n[[/b]]", {"/b"}},
        LinkCase{"nominal: indented paragraph continuation", "x\r\n    [[/a]]", {"/a"}},
        LinkCase{"nominal: indented in a list", "- x\r\n\r\n    [[/a]]", {"/a"}},
        LinkCase{"boundary: a trail byte is no bracket", kTrailOpen + "[/a]]", {}},
        LinkCase{"boundary: a trail byte does not close",
                 "[[/a" + kTrailClose + "]]",
                 {"/a" + kTrailClose}},
        LinkCase{"boundary: a trail byte is no backtick", "\x81` [[/a]] `", {"/a"}},
        LinkCase{"robustness: a path not in the code page", "[[/a\xFF]] [[/b]]", {"/b"}},
        LinkCase{"robustness: a character cut by the end", "[[/a\x81", {}},
        LinkCase{"robustness: many openings", std::string(1000, '[') + "/a]]", {"/a"}}));

TEST(NodeLinks, SpansGiveTheWholeLinkAndItsPath)
{
    const std::string note = kJia + "[[/a]]";
    const std::vector<NodeLinkSpan> links = FindNodeLinks(note);
    ASSERT_EQ(links.size(), 1u);
    // Spans are a begin and an end past the last byte. The character before takes two bytes, so
    // the link covers 2 to 8 and its path, without the brackets, 4 to 6.
    EXPECT_EQ(links[0].whole, (TextSpan{2, 8}));
    EXPECT_EQ(links[0].path, (TextSpan{4, 6}));
}

TEST(NodeLinks, EditorTextFindsTheSameLinks)
{
    // "根" is one UTF-16 unit, the lone surrogate a byte of no character.
    const std::u16string text = u"\u6839[[/\u6839]]\u2029`[[/x]]` [[/a\xDCFF]] [[/\U0001F600]]";
    const NoteLinkScan scan = ScanNoteLinks(text);
    // The link in the code span and the one with the lone surrogate are left out, which makes the
    // emoji's link the second.
    ASSERT_EQ(scan.links.size(), 2u);
    EXPECT_EQ(scan.links[0].path, (TextSpan{3, 5}));
    // Three units: the slash and the surrogate pair of the one character after it.
    EXPECT_EQ(text.substr(scan.links[1].path.begin, 3), u"/\U0001F600");
    ASSERT_EQ(scan.code.size(), 1u);
    // The backticks belong to the span: they stand at 8 and 15, right after the paragraph
    // separator at 7.
    EXPECT_EQ(scan.code[0], (TextSpan{8, 16}));
}

TEST(NodeLinks, CodeBlocksAreToldByLine)
{
    const NoteLinkScan scan = ScanNoteLinks(std::string_view("```\r\nx\r\n```\r\ny"));
    // One span for each line of the block, fences included and line ends left out: the x at 5 lies
    // between the fences at 0 and 8.
    EXPECT_EQ(scan.code, (std::vector<TextSpan>{{0, 3}, {5, 6}, {8, 11}}));
}

TEST(NodeLinks, LinkTextReadsBackAsThePath)
{
    EXPECT_EQ(NodeLinkText("/" + kRoot), "[[/" + kRoot + "]]");
    // The 0x5D at the end is half of a character, so it cannot run together with the closing
    // brackets. The paths refused below would end the link early, bring in a backtick that can
    // open code, or name no node.
    EXPECT_TRUE(CanLinkTo("/" + kRoot + "/" + kTrailClose));
    EXPECT_FALSE(CanLinkTo("/a]]b"));
    EXPECT_FALSE(CanLinkTo("/a`b"));
    EXPECT_FALSE(CanLinkTo("/"));
}

} // namespace
