/*
 * Writes an export as Markdown, HTML or plain text, appending to the caller's string in the order
 * of the calls. Node comes before the note text or unread mark that belongs to it; the text writer
 * even takes the indent of a note from the last Node. In HTML, Contents and End are a pair as
 * well, because one opens the main element and the other closes it. Replacing single bytes goes
 * through one helper, which each writer gives its own test and replacement.
 */
#include "exchange/ExportWriters.h"

#include "exchange/ExportText.h"
#include "exchange/MarkdownText.h"

#include <algorithm>

namespace {

void AppendIndent(std::string& out, int level)
{
    // Two blanks for each level below the first: level 1 gets none, level 3 gets four. The max
    // keeps a level of 0 from turning into a huge unsigned count.
    out.append(2 * static_cast<std::size_t>(std::max(level - 1, 0)), ' ');
}

// The backtick fence that no run of backticks in text can close.
std::string MarkdownFence(std::string_view text)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // A fence is closed by a run at least as long as itself, so one backtick more than the longest
    // run is enough: text with a run of three gets four. Three is the least Markdown takes as a
    // fence.
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// Appends text with the bytes special says need it replaced by what replace appends;
// the runs between them go in whole.
template <class Special, class Replace>
void AppendReplacing(std::string& out, std::string_view text, Special special, Replace replace)
{
    // Start of the stretch not yet copied. For "a<b" the loop copies "a", replaces "<" and sets
    // run to 2, and the last append adds "b". When the final byte is replaced, run equals the size
    // and that append adds nothing.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!special(text[i]))
            continue;
        out.append(text, run, i - run);
        replace(text[i]);
        run = i + 1;
    }
    out.append(text, run);
}

// Note text for Markdown and plain text: a NUL, which other programs take for an end,
// becomes U+FFFD.
void AppendNoteText(std::string& out, std::string_view text)
{
    AppendReplacing(
        out, text, [](char c) { return c == '\0'; }, [&out](char) { out += kReplacement; });
}

class MarkdownWriter : public ExportWriter {
public:
    using ExportWriter::ExportWriter;

    void Node(const ExportHeading& heading) override
    {
        // Without a heading level to show the depth, the full path in bold tells where the node
        // belongs.
        if (heading.level > kHeadingLevels) {
            m_out += "**";
            AppendMarkdownText(m_out, heading.fullPath);
            m_out += "**\n\n";
            return;
        }
        m_out.append(static_cast<std::size_t>(heading.level), '#');
        m_out += ' ';
        AppendMarkdownText(m_out, heading.name);
        m_out += "\n\n";
    }
    void Note(std::string_view text) override
    {
        const std::string fence = MarkdownFence(text);
        m_out += fence;
        m_out += '\n';
        AppendNoteText(m_out, text);
        // The closing fence counts only at the start of a line, so a missing last line end is
        // supplied.
        if (!text.empty() && text.back() != '\n')
            m_out += '\n';
        m_out += fence;
        m_out += "\n\n";
    }
    // No fence here: the note's own markup takes effect in the document, and just NUL bytes are
    // replaced.
    void MarkdownNote(std::string_view text) override
    {
        AppendNoteText(m_out, text);
        if (!text.empty() && text.back() != '\n')
            m_out += '\n';
        // The blank line keeps a bold path line that follows from joining the note's last
        // paragraph.
        m_out += '\n';
    }
    void Unread(std::string_view mark) override
    {
        m_out += '*';
        AppendMarkdownText(m_out, mark);
        m_out += "*\n\n";
    }
    void OrphansTitle() override
    {
        m_out += "# ";
        AppendMarkdownText(m_out, m_words.orphans);
        m_out += "\n\n";
    }
};

class HtmlWriter : public ExportWriter {
public:
    using ExportWriter::ExportWriter;

    void Begin(std::string_view title) override
    {
        m_out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        AppendHtmlText(m_out, title);
        m_out += "</title>\n<style>\n"
                 "body { font-family: sans-serif; margin: 2em; }\n"
                 "nav ul { list-style: none; padding-left: 1.2em; }\n"
                 "pre { white-space: pre-wrap; background: #f4f4f4; padding: 0.5em; }\n"
                 ".unread { color: #a00; }\n"
                 "</style>\n</head>\n<body>\n";
    }
    // Has to stay true, since Contents also opens the main element that End closes.
    bool WantsContents() const override { return true; }
    // Builds nested lists in one pass, looking one node ahead to learn whether the current one has
    // children. heading is called once for each index, in rising order.
    void Contents(std::size_t count, std::size_t orphansFrom,
                  const std::function<ExportHeading(std::size_t)>& heading) override
    {
        m_out += "<nav>\n<details open><summary>";
        AppendHtmlText(m_out, m_words.contents);
        m_out += "</summary>\n<ul>\n";
        // Levels follow each other as in a depth-first walk: a node one level deeper than
        // the one before is its first child, so a list is open for every level above.
        int open = 0;
        // Closes lists until level of them remain open, each with the details and item elements
        // around it. With levels 1, 2, 3, 1, two lists are open at the third node, and the fourth
        // closes both.
        const auto close = [&](int level) {
            for (; open > level; --open)
                m_out += "</ul></details></li>\n";
        };
        ExportHeading node = count > 0 ? heading(0) : ExportHeading{};
        for (std::size_t i = 0; i < count; ++i) {
            // The orphans' title stands in for a parent at level 1, so open becomes 1 and the
            // orphans, at level 2, go into its list. When orphansFrom equals count, this part is
            // not written.
            if (i == orphansFrom) {
                close(0);
                m_out += "<li><details><summary><a href=\"#orphans\">";
                AppendHtmlText(m_out, m_words.orphans);
                m_out += "</a></summary>\n<ul>\n";
                open = 1;
            }
            close(node.level - 1);
            ExportHeading next = i + 1 < count ? heading(i + 1) : ExportHeading{};
            // The first orphan is no child of the last tree node, though its level may be deeper,
            // hence the test against orphansFrom.
            const bool parent = i + 1 < count && i + 1 != orphansFrom && next.level > node.level;
            m_out += parent ? "<li><details><summary>" : "<li>";
            m_out += "<a href=\"#n" + std::to_string(node.line) + "\">";
            AppendHtmlText(m_out, node.name);
            m_out += "</a>";
            if (parent) {
                m_out += "</summary>\n<ul>\n";
                open = node.level;
            } else {
                m_out += "</li>\n";
            }
            node = std::move(next);
        }
        close(0);
        m_out += "</ul>\n</details>\n</nav>\n<main>\n";
    }
    void Node(const ExportHeading& heading) override
    {
        // Must match the "#n" links Contents writes for the same line.
        const std::string id = "n" + std::to_string(heading.line);
        if (heading.level > kHeadingLevels) {
            m_out += "<p id=\"" + id + "\"><strong>";
            AppendHtmlText(m_out, heading.fullPath);
            m_out += "</strong></p>\n";
            return;
        }
        const std::string tag = "h" + std::to_string(heading.level);
        m_out += "<" + tag + " id=\"" + id + "\">";
        AppendHtmlText(m_out, heading.name);
        m_out += "</" + tag + ">\n";
    }
    void Note(std::string_view text) override
    {
        // A line end right after <pre> is dropped when the page is read: this one.
        m_out += "<pre>\n";
        AppendHtmlText(m_out, text, true);
        m_out += "</pre>\n";
    }
    // Takes finished HTML, which goes in unescaped; plain text belongs in Note.
    void MarkdownNote(std::string_view html) override
    {
        m_out += "<div class=\"note\">\n";
        m_out += html;
        m_out += "</div>\n";
    }
    void Unread(std::string_view mark) override
    {
        m_out += "<p class=\"unread\">";
        AppendHtmlText(m_out, mark);
        m_out += "</p>\n";
    }
    void OrphansTitle() override
    {
        m_out += "<h1 id=\"orphans\">";
        AppendHtmlText(m_out, m_words.orphans);
        m_out += "</h1>\n";
    }
    void End() override { m_out += "</main>\n</body>\n</html>\n"; }
};

class TextWriter : public ExportWriter {
public:
    using ExportWriter::ExportWriter;

    void Node(const ExportHeading& heading) override
    {
        AppendIndent(m_out, heading.level);
        AppendName(heading.name);
        m_out += '\n';
        // Kept for Note and Unread, which indent one level deeper than this name.
        m_level = heading.level;
    }
    void Note(std::string_view text) override
    {
        // Each line behind a bar under its name, so that no note line looks like a name.
        std::size_t start = 0;
        // At level 2 the note "a", an empty line, "b" gives "| a", "|" and "| b", each behind four
        // blanks. A line end at the very end adds no further bar, as start then equals the size.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            AppendIndent(m_out, m_level + 1);
            m_out += end > start ? "| " : "|";
            AppendNoteText(m_out, text.substr(start, end - start));
            m_out += '\n';
            start = end + 1;
        }
    }
    void Unread(std::string_view mark) override
    {
        AppendIndent(m_out, m_level + 1);
        m_out += '[';
        AppendName(mark);
        m_out += "]\n";
    }
    void OrphansTitle() override
    {
        m_out += '\n';
        m_out += m_words.orphans;
        m_out += ":\n";
    }

private:
    // Line ends are control characters too, so a name cannot spill onto a second line and pass for
    // another node.
    void AppendName(std::string_view name)
    {
        AppendReplacing(m_out, name, IsControl, [this](char) { m_out += kReplacement; });
    }

    int m_level = 1;
};

} // namespace

void AppendHtmlText(std::string& out, std::string_view text, bool lineBreaks)
{
    // The bytes tested for are ASCII, which never occurs inside a longer UTF-8 character, so going
    // byte by byte splits none. Replacements go straight to out and are not scanned again: "a<b &
    // c" becomes "a&lt;b &amp; c".
    const auto special = [lineBreaks](char c) {
        return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' ||
               (IsControl(c) && !(lineBreaks && (c == '\t' || c == '\n' || c == '\r')));
    };
    AppendReplacing(out, text, special, [&out](char c) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // Reached just by the control characters that special let through to here.
            out += kReplacement;
        }
    });
}

std::optional<ExportFormat> ExportFormatNamed(std::string_view word)
{
    if (word == "markdown")
        return ExportFormat::Markdown;
    if (word == "html")
        return ExportFormat::Html;
    if (word == "text")
        return ExportFormat::Text;
    return std::nullopt;
}

// The writer keeps a reference to out, which must outlive it, but its own copy of words, so a
// temporary will do there.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, std::string& out,
                                               const ExportWords& words)
{
    switch (format) {
    case ExportFormat::Markdown:
        return std::make_unique<MarkdownWriter>(out, words);
    case ExportFormat::Html:
        return std::make_unique<HtmlWriter>(out, words);
    case ExportFormat::Text:
        break;
    }
    return std::make_unique<TextWriter>(out, words);
}
