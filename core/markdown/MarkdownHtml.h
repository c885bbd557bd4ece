// A note read as Markdown (CommonMark with tables, task lists, strikethrough and
// autolinks, through cmark-gfm) and written as HTML. Text in, text out, UTF-8 both:
// the caller converts a note from its code page first. Raw HTML in a note is never
// passed on, and no link may run a script.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the page writes what leads out of the note.
struct MarkdownPage {
    // The href of a node link "[[path]]" (path as written between the brackets); none
    // when no node has that path, which shows the link as missing. Unset: node links
    // stay text.
    std::function<std::optional<std::string>(std::string_view path)> nodeHref;
    // The src of a picture, given its destination as written; none leaves a placeholder
    // naming it. Unset: every destination as it is.
    std::function<std::optional<std::string>(std::string_view destination)> pictureSrc;
    // Task boxes as links to TaskHref(1), TaskHref(2), ... in the order they appear,
    // which a reader can tick; else as disabled check boxes. Counted rather than named
    // by line, so that a line added above leaves the blocks below as they were.
    bool taskLinks = false;
};

// The href of the task box that comes number-th (from 1) in the note.
std::string TaskHref(std::size_t number);
// The number of a TaskHref; none for any other href.
std::optional<std::size_t> TaskOf(std::string_view href);

// The class of a node link no node has, and of a picture placeholder.
inline constexpr std::string_view kMissingLinkClass = "missing-link";
inline constexpr std::string_view kPicturePlaceholderClass = "picture-placeholder";

// The page's body, without <html> or <body>.
std::string MarkdownToHtml(std::string_view utf8, const MarkdownPage& page);

// The same page as its top-level blocks (a heading, a paragraph, a whole list or table,
// ...): joined, their HTML is MarkdownToHtml's. A reader that shows them one by one
// replaces only those a change of the note touched.
// A top-level list's items, each one's HTML as the list writes it: between the list's
// first line and its last they are its HTML.
struct MarkdownList {
    // The list's opening tag and whether it is tight; empty for a block that is no list.
    std::string kind;
    std::vector<std::string> items;
};
struct MarkdownBlocks {
    std::vector<std::string> html;
    // Of each block, its items where it is a list.
    std::vector<MarkdownList> lists;
    // The line (from 1) of each task box's list item, in the order of their hrefs.
    std::vector<std::size_t> taskLines;
};
MarkdownBlocks MarkdownToBlocks(std::string_view utf8, const MarkdownPage& page);

// The destinations of the note's pictures, as written, in the order they appear.
std::vector<std::string> PicturesOf(std::string_view utf8);

// Where in a line of a note the mark of a task box stands (the byte between "[" and
// "]" of "- [ ] ..."), after block quote marks and the item's list marker; none when
// the line starts no task item.
std::optional<std::size_t> TaskMarkAt(std::string_view line);
