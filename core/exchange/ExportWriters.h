// The three document formats of an export. A writer appends UTF-8 to a string and
// escapes everything it is given, so that no name or note text becomes markup.
#pragma once

#include "tree/TreeListing.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class ExportFormat { Markdown, Html, Text };

// "markdown", "html" or "text"; none for any other word.
std::optional<ExportFormat> ExportFormatNamed(std::string_view word);

// Heading levels Markdown and HTML have; deeper nodes get a line with their full path.
inline constexpr int kHeadingLevels = 6;

// The words a document writes besides the notebook's own (UTF-8): English, unless the
// caller, who knows its reader's language, gives others.
struct ExportWords {
    std::string contents = "Contents";
    std::string orphans = "Orphans (not shown in the tree)";
    std::string noteNotRead = "Note file not read";
};

// A node as the document names it. The top of the tree is level 1, orphans are level 2
// below the orphans' title and named by their full path.
struct ExportHeading {
    int level = 1;
    std::string name;     // UTF-8
    std::string fullPath; // UTF-8; given for nodes below kHeadingLevels only
    std::size_t line = 0; // makes the node's anchor
};

class ExportWriter {
public:
    ExportWriter(std::string& out, const ExportWords& words) : m_out(out), m_words(words) {}
    virtual ~ExportWriter() = default;
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    virtual void Begin(std::string_view /*title*/) {}
    // A table of contents, before the first node: heading(i) for i below count is every
    // node in document order; from orphansFrom on they are the orphans.
    virtual bool WantsContents() const { return false; }
    virtual void Contents(std::size_t /*count*/, std::size_t /*orphansFrom*/,
                          const std::function<ExportHeading(std::size_t)>& /*heading*/)
    {}
    virtual void Node(const ExportHeading& heading) = 0;
    // The note of the node just written, UTF-8 with LF line ends.
    virtual void Note(std::string_view text) = 0;
    // A note read as Markdown: in a page, its HTML; in Markdown, its text, UTF-8 with LF
    // line ends. A writer for neither writes it as Note does.
    virtual void MarkdownNote(std::string_view text) { Note(text); }
    // In place of a note that could not be read.
    virtual void Unread(std::string_view mark) = 0;
    virtual void OrphansTitle() = 0;
    virtual void End() {}

protected:
    std::string& m_out;
    const ExportWords m_words;
};

std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, std::string& out,
                                               const ExportWords& words = {});
