// Names in Markdown: the exact text written for each kind of character that is markup
// somewhere, and, through every Markdown reader installed, that a heading and a bold
// line of each name show the name itself: no markup, no stray backslash.
#include "exchange/MarkdownText.h"

#include "core/ProgramRun.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::string_literals;

struct NameCase {
    const char* intent;
    std::string name; // UTF-8
    std::string written;
};

const NameCase kNames[] = {
    {"HTML stays text", "<script>alert('x')</script>", "&lt;script>alert('x')&lt;/script>"},
    {"an autolink stays text", "<http://x.org>", "&lt;http://x.org>"},
    {"an ampersand alone is plain", "Tom & Jerry &; &#; &copy", "Tom & Jerry &; &#; &copy"},
    {"an ampersand before a reference", "&amp; &#65; &#x41; &nbsp;",
     "&amp;amp; &amp;#65; &amp;#x41; &amp;nbsp;"},
    {"a leading number sign", "# one", R"(\# one)"},
    {"a trailing number sign", "C# and C #", R"(C# and C \#)"},
    {"a number sign alone", "#", R"(\#)"},
    {"a leading quote mark", "> quoted", R"(\> quoted)"},
    {"a leading minus", "- item", R"(\- item)"},
    {"a leading rule", "---", R"(\---)"},
    {"a leading plus", "+ item", R"(\+ item)"},
    {"a leading ordered marker", "1. first", R"(1\. first)"},
    {"a leading ordered marker with a parenthesis", "12) twelfth", R"(12\) twelfth)"},
    {"a number alone ending in a dot", "10.", R"(10\.)"},
    {"a number that starts no list", "2024.1 v1.2 (3) a-b +1 x>y", "2024.1 v1.2 (3) a-b +1 x>y"},
    {"backticks", "`code` ``x``", R"(\`code\` \`\`x\`\`)"},
    {"emphasis characters", "*em* _em_ **strong** snake_case",
     R"(\*em\* \_em\_ \*\*strong\*\* snake\_case)"},
    {"a rule of stars", "***", R"(\*\*\*)"},
    {"a link", "[text](url) [ref]", R"(\[text\](url) \[ref\])"},
    {"an image", "![x](y) Hi! ! [", R"(\!\[x\](y) Hi! ! \[)"},
    {"backslashes", R"(C:\path\ \` \\)", R"(C:\\path\\ \\\` \\\\)"},
    {"heading attributes", "Foo {#bar .c} {: #id}", R"(Foo \{#bar .c} \{: #id})"},
    {"pairs of tildes carets and dollars", "H~2~O ~~x~~ 2^10^ $a$",
     "H&#x7E;2&#x7E;O &#x7E;&#x7E;x&#x7E;&#x7E; 2&#x5E;10&#x5E; &#x24;a&#x24;"},
    {"a single tilde caret or dollar", "in ~/notes 2^10 $5", "in ~/notes 2^10 $5"},
    {"a citation", "@home (@ref) me@x.org", "&#x40;home (&#x40;ref) me@x.org"},
    {"a tilde at either end", "~ home", "&#x7E; home"},
    {"other punctuation is plain", R"(a.b, c; d: e? (f) "g" 'h' % / | = } ~ x)",
     R"(a.b, c; d: e? (f) "g" 'h' % / | = } ~ x)"},
    {"Chinese text", "中文（笔记）：第一行 «x» 😀", "中文（笔记）：第一行 «x» 😀"},
    {"white space at the ends as references", "  a b\u3000", "&#x20;&#x20;a b&#x3000;"},
    {"a control character",
     "a\x1b"
     "b",
     "a\uFFFDb"},
};

std::string Written(std::string_view name)
{
    std::string out;
    AppendMarkdownText(out, name);
    return out;
}

class MarkdownName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MarkdownName, IsWrittenSo)
{
    EXPECT_EQ(Written(GetParam().name), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, MarkdownName, ::testing::ValuesIn(kNames), NameByIntent());

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int tail = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    out += static_cast<char>(((0xFF00 >> (tail + 1)) & 0xFF) | (code >> (6 * tail)));
    for (int i = tail - 1; i >= 0; --i)
        out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
}

// The text of a piece of a page, its references read; none when it holds an element.
std::optional<std::string> PageText(std::string_view html)
{
    std::string text;
    for (std::size_t pos = 0; pos < html.size();) {
        if (html[pos] == '<')
            return std::nullopt;
        const std::size_t end = html[pos] == '&' ? html.find(';', pos) : std::string_view::npos;
        if (end == std::string_view::npos) {
            text += html[pos++];
            continue;
        }
        const std::string name(html.substr(pos + 1, end - pos - 1));
        if (name == "amp")
            text += '&';
        else if (name == "lt")
            text += '<';
        else if (name == "gt")
            text += '>';
        else if (name == "quot")
            text += '"';
        else if (name.starts_with("#x") || name.starts_with("#X"))
            AppendUtf8(text, static_cast<char32_t>(std::stoul(name.substr(2), nullptr, 16)));
        else if (name.starts_with('#'))
            AppendUtf8(text, static_cast<char32_t>(std::stoul(name.substr(1))));
        else
            return std::string(html.substr(pos)); // a reference this check does not read
        pos = end + 1;
    }
    return text;
}

// The inner parts of every element that opens with open and closes with close, in order.
std::vector<std::string_view> Between(std::string_view html, std::string_view open,
                                      std::string_view close)
{
    std::vector<std::string_view> parts;
    for (std::size_t pos = html.find(open); pos != std::string_view::npos;
         pos = html.find(open, pos)) {
        const std::size_t start = html.find('>', pos) + 1;
        const std::size_t end = html.find(close, start);
        if (end == std::string_view::npos)
            break;
        parts.push_back(html.substr(start, end - start));
        pos = end;
    }
    return parts;
}

// What a reader shows of a name: its control characters as replacement characters.
std::string Shown(std::string name)
{
    std::string shown;
    for (const char c : name)
        shown += static_cast<unsigned char>(c) < 0x20 ? "\uFFFD"s : std::string(1, c);
    return shown;
}

// Markdown readers, each with the options that make it write HTML of a Markdown file
// named last. pandoc's typographic quotes and dashes are left off: they change every
// text alike, notes included. GitHub's bare-address links are left off too: they keep
// the text they link.
const std::vector<std::vector<std::string>> kReaders = {
    {"cmark-gfm", "--extension", "strikethrough", "--extension", "table"},
    {"pandoc", "--from=commonmark", "--to=html", "--wrap=none"},
    {"pandoc", "--from=markdown-smart", "--to=html", "--wrap=none"},
    {"markdown_py"},
};

TEST(MarkdownNames, ReadersShowEachNameAsItIs)
{
    TempFolder folder;
    std::string document;
    for (const NameCase& row : kNames)
        document += "# " + Written(row.name) + "\n\n**" + Written(row.name) + "**\n\n";
    std::ofstream(folder / "names.md", std::ios::binary) << document;

    int installed = 0;
    for (std::vector<std::string> reader : kReaders) {
        std::string readerName;
        for (const std::string& word : reader)
            readerName += (readerName.empty() ? "" : " ") + word;
        reader.push_back("names.md");
        const ProgramRun run = RunProgram(reader, folder.path(), {}, folder.path());
        if (run.status == -1)
            continue;
        ++installed;
        ASSERT_EQ(run.status, 0) << readerName << ": " << run.err;
        const std::vector<std::string_view> headings = Between(run.out, "<h1", "</h1>");
        const std::vector<std::string_view> bold = Between(run.out, "<strong", "</strong>");
        ASSERT_EQ(headings.size(), std::size(kNames)) << readerName << "\n" << run.out;
        ASSERT_EQ(bold.size(), std::size(kNames)) << readerName << "\n" << run.out;
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            const std::string shown = Shown(kNames[i].name);
            EXPECT_EQ(PageText(headings[i]), shown) << readerName << ": " << headings[i];
            EXPECT_EQ(PageText(bold[i]), shown) << readerName << ": " << bold[i];
        }
    }
    if (installed == 0)
        GTEST_SKIP() << "no Markdown reader installed (cmark-gfm, pandoc, markdown_py)";
}

} // namespace
