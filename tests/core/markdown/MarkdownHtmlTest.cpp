// Notes read as Markdown: the HTML written for each kind of markup, what never gets
// through (raw HTML, script links, pictures from elsewhere), node links and task boxes,
// and the task mark found in a line.
#include "markdown/MarkdownHtml.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The HTML is compared whole, so a row also pins line ends, attribute order and escaping.
struct HtmlCase {
    const char* intent;
    std::string markdown;
    std::string html;
};

// The hooks decide what exists for the page: a path or picture they answer with nullopt is still
// shown, but not as a link or an image.
MarkdownPage PreviewPage()
{
    MarkdownPage page;
    page.nodeHref = [](std::string_view path) -> std::optional<std::string> {
        if (path == "/无")
            return std::nullopt;
        // The href is returned as plain text; escaping is left to the writer, which turns a space
        // into %20 and an ampersand into its entity in the expected pages.
        return "node:" + std::string(path);
    };
    page.pictureSrc = [](std::string_view destination) -> std::optional<std::string> {
        if (destination.starts_with("NoteDAT/"))
            return std::string(destination);
        return std::nullopt;
    };
    // Makes each task box a link carrying its number. Numbers start at 1 and run through the whole
    // note, nested lists included; without this flag a box is a disabled checkbox.
    page.taskLinks = true;
    return page;
}

// Node links are recognised only where Markdown sees plain text, hence the rows for code, escapes,
// link texts and link addresses. In the private-use row the literal is split before the 0, since a
// hex escape would otherwise take that digit in as its own.
const HtmlCase kCases[] = {
    {"nominal: a heading and emphasis", "# 标题\n\n*a* **b**\n",
     "<h1>标题</h1>\n<p><em>a</em> <strong>b</strong></p>\n"},
    {"nominal: a table", "|a|b|\n|-|:-:|\n|1|2|\n",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"center\">b</th>\n</tr>\n</thead>\n"
     "<tbody>\n<tr>\n<td>1</td>\n<td align=\"center\">2</td>\n</tr>\n</tbody>\n</table>\n"},
    {"nominal: strikethrough", "~~old~~ new\n", "<p><del>old</del> new</p>\n"},
    {"nominal: an autolink", "see www.example.com\n",
     "<p>see <a href=\"http://www.example.com\">www.example.com</a></p>\n"},
    {"nominal: task boxes link to their numbers", "- [ ] one\n- [x] two\n",
     "<ul>\n<li><a href=\"plumaro-task:1\">\xE2\x98\x90</a> one</li>\n"
     "<li><a href=\"plumaro-task:2\">\xE2\x98\x91</a> two</li>\n</ul>\n"},
    {"nominal: a nested task box", "- a\n\n  - [X] b\n",
     "<ul>\n<li>\n<p>a</p>\n<ul>\n<li><a href=\"plumaro-task:1\">\xE2\x98\x91</a> b</li>\n"
     "</ul>\n</li>\n</ul>\n"},
    {"nominal: a node link", "到 [[/根/甲]] 去\n",
     "<p>到 <a href=\"node:/%E6%A0%B9/%E7%94%B2\">[[/根/甲]]</a> 去</p>\n"},
    {"nominal: a node link no node has", "[[/无]]\n",
     "<p><span class=\"missing-link\">[[/无]]</span></p>\n"},
    {"nominal: a picture in the notebook", "![p](NoteDAT/images/A.png)\n",
     "<p><img src=\"NoteDAT/images/A.png\" alt=\"p\" /></p>\n"},
    {"robustness: a picture from the network", "![p](http://example.com/x.png)\n",
     "<p><span class=\"picture-placeholder\">[http://example.com/x.png]</span></p>\n"},
    {"robustness: raw HTML is left out", "<script>alert(1)</script>\n\nx <b onclick=\"y\">z</b>\n",
     "<!-- raw HTML omitted -->\n<p>x <!-- raw HTML omitted -->z<!-- raw HTML omitted --></p>\n"},
    {"robustness: a script link loses its target", "[a](javascript:alert(1))\n",
     "<p><a href=\"\">a</a></p>\n"},
    {"robustness: a node link in a code span is code", "`[[/根]]`\n",
     "<p><code>[[/根]]</code></p>\n"},
    {"robustness: a node link in a code block is code", "```\n[[/根]]\n```\n",
     "<pre><code>[[/根]]\n</code></pre>\n"},
    {"robustness: an unclosed node link is text", "[[/根 and more\n", "<p>[[/根 and more</p>\n"},
    {"robustness: an empty node link is text", "[[]]\n", "<p>[[]]</p>\n"},
    {"robustness: a node link inside a link is the link's text", "[[[/a]]](http://x.org)\n",
     "<p><a href=\"http://x.org\">[[/a]]</a></p>\n"},
    {"robustness: markup in a node link's path is escaped", "[[/a&b \"c\"]]\n",
     "<p><a href=\"node:/a&amp;b%20%22c%22\">[[/a&amp;b &quot;c&quot;]]</a></p>\n"},
    {"robustness: escaped brackets are no node link", "\\[\\[/根]] and \\[[/a]]\n",
     "<p>[[/根]] and [[/a]]</p>\n"},
    {"robustness: a node link in an indented code block is code", "    [[/根]]\n",
     "<pre><code>[[/根]]\n</code></pre>\n"},
    {"nominal: Chinese node links beside code", "`[[/根]]` [[/根/甲]] [[/无]]\n",
     "<p><code>[[/根]]</code> <a href=\"node:/%E6%A0%B9/%E7%94%B2\">[[/根/甲]]</a> "
     "<span class=\"missing-link\">[[/无]]</span></p>\n"},
    {"robustness: a node link in a link's address stays the address", "[x](http://a/[[/b]])\n",
     "<p><a href=\"http://a/%5B%5B/b%5D%5D\">x</a></p>\n"},
    {"robustness: the note's own private-use characters stay what they are",
     "\xEE\x80\x80"
     "0\xEE\x80\x80 [[/a]]\n",
     "<p>\xEE\x80\x80"
     "0\xEE\x80\x80 <a href=\"node:/a\">[[/a]]</a></p>\n"},
    {"robustness: a task box with nothing after it", "- [ ]\n", "<ul>\n<li>[ ]</li>\n</ul>\n"},
    {"robustness: invalid UTF-8 is replaced", "a\xFF\n", "<p>a\xEF\xBF\xBD</p>\n"},
};

class MarkdownHtmlCases : public testing::TestWithParam<HtmlCase> {};

TEST_P(MarkdownHtmlCases, WritesThePage)
{
    EXPECT_EQ(MarkdownToHtml(GetParam().markdown, PreviewPage()), GetParam().html);
}

// GoogleTest allows only letters, digits and underscores in these names, so other characters
// become underscores: "nominal: a table" gives nominal__a_table. Two intents that differ only in
// such characters would clash, as the names must be unique.
INSTANTIATE_TEST_SUITE_P(Markdown, MarkdownHtmlCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HtmlCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.intent))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(MarkdownHtml, WithoutHooksLinksStayTextAndBoxesAreDisabled)
{
    // An empty page has no hooks: the node link remains text, and the picture keeps its address
    // although PreviewPage would have refused it.
    EXPECT_EQ(MarkdownToHtml("- [x] [[/a]] ![p](x.png)\n", {}),
              "<ul>\n<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> [[/a]] "
              "<img src=\"x.png\" alt=\"p\" /></li>\n</ul>\n");
}

TEST(MarkdownHtml, SixtyKilobytesOfNestedListsRender)
{
    std::string note;
    // The indent grows by two spaces a line and falls back to none after 200 lines. Such a pass is
    // 42,600 bytes, so the note gets well into a second one before it reaches 61,440.
    for (int depth = 0; note.size() < 60 * 1024; depth = (depth + 1) % 200)
        note += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "- item [[/a]]\n";
    const std::string html = MarkdownToHtml(note, PreviewPage());
    EXPECT_TRUE(html.starts_with("<ul>\n<li>item <a href=\"node:/a\">"));
    EXPECT_TRUE(html.ends_with("</ul>\n"));
}

TEST(MarkdownHtml, PicturesAreListedInOrder)
{
    // Addresses come back as written, with %20 not decoded, and the picture inside the code span
    // is not listed.
    EXPECT_EQ(PicturesOf("![a](NoteDAT/images/B.png) `![c](d.png)`\n\n![](x%20y.gif)\n"),
              (std::vector<std::string>{"NoteDAT/images/B.png", "x%20y.gif"}));
    EXPECT_TRUE(PicturesOf("no pictures [a](b.png)").empty());
}

TEST(MarkdownHtml, TaskHrefsGiveTheirNumbers)
{
    EXPECT_EQ(TaskOf(TaskHref(12)), 12u);
    EXPECT_EQ(TaskOf("plumaro-task:"), std::nullopt);
    // Task numbers start at 1, so 0 is refused, as is a number with anything after it.
    EXPECT_EQ(TaskOf("plumaro-task:0"), std::nullopt);
    EXPECT_EQ(TaskOf("plumaro-task:3x"), std::nullopt);
    EXPECT_EQ(TaskOf("http://x/3"), std::nullopt);
}

TEST(MarkdownHtml, BlocksJoinedAreThePage)
{
    const std::string note = "# a\n\n- [ ] one\n  - [x] two\n\n|x|\n|-|\n|[[/b]]|\n\n"
                             "> q\n\n```\ncode\n```\n***\n<div>raw</div>\n\n- [ ] three\n";
    const MarkdownBlocks blocks = MarkdownToBlocks(note, PreviewPage());
    // Heading, list, table, quote, code, rule, raw HTML and the last list. The nested list is part
    // of its parent's block.
    ASSERT_EQ(blocks.html.size(), 8u);
    EXPECT_EQ(blocks.html[0], "<h1>a</h1>\n");
    std::string joined;
    for (const std::string& block : blocks.html)
        joined += block;
    EXPECT_EQ(joined, MarkdownToHtml(note, PreviewPage()));
    EXPECT_EQ(blocks.taskLines, (std::vector<std::size_t>{3, 4, 18}));
}

TEST(MarkdownHtml, LinesAddedAboveLeaveTheBlocksBelowAlone)
{
    const std::string below = "- [ ] task\n\n![p](NoteDAT/a.png) [[/b]]\n";
    const MarkdownBlocks before = MarkdownToBlocks("a\n\n" + below, PreviewPage());
    const MarkdownBlocks after = MarkdownToBlocks("a\n\n\n\nb\n\n" + below, PreviewPage());
    ASSERT_EQ(after.html.size(), before.html.size() + 1);
    EXPECT_TRUE(std::equal(before.html.begin() + 1, before.html.end(), after.html.begin() + 2));
    EXPECT_EQ(after.taskLines, (std::vector<std::size_t>{7}));
}

struct MarkCase {
    const char* line;
    // Offset of the character between the brackets, the one to change when a box is ticked; empty
    // if the line has no task box.
    std::optional<std::size_t> mark;
};

TEST(MarkdownHtml, TaskMarkIsFoundAfterTheMarkers)
{
    // In "- [ ] a" the bracket is at 2 and the mark at 3; quote signs and indent push it on, to 7
    // in ">> 3. [ ] a". A list number may have nine digits at most in CommonMark, so the one with
    // ten starts no item.
    const MarkCase cases[] = {
        {"- [ ] a", 3},  {"* [x] a", 3},     {"+ [X]", 3},     {"  - [ ] a", 5},
        {"1. [ ] a", 4}, {"12) [x] a", 5},   {"> - [ ] a", 5}, {">> 3. [ ] a", 7},
        {"-\t[ ] a", 3}, {"- [y] a", {}},    {"-[ ] a", {}},   {"[ ] a", {}},
        {"- [ ]a", {}},  {"- [", {}},        {"a. [ ] a", {}}, {"1234567890. [ ] a", {}},
        {"", {}},        {"- 中 [ ] a", {}},
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(TaskMarkAt(c.line), c.mark) << c.line;
}

} // namespace
