/*
 * Parses a note with cmark-gfm, changes the tree in place and renders it block by block.
 * MarkdownToBlocks drives the work: node links enter the parser as marks, the marks are restored
 * or made into links, pictures and task boxes are rewritten, and only then is HTML made. The order
 * matters, since pictures need their restored destinations. New nodes belong to the tree once
 * inserted, and the tree is freed with its document. TaskHref, TaskOf and TaskMarkAt tie a box on
 * the page to its place in the note.
 */
#include "markdown/MarkdownHtml.h"

#include "exchange/ExportText.h"
#include "markdown/NodeLinkMarks.h"

#include <charconv>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::string_view kTaskScheme = "plumaro-task:";
// Safe: raw HTML is left out and links that could run a script lose their target.
constexpr int kOptions = CMARK_OPT_SAFE | CMARK_OPT_VALIDATE_UTF8;
constexpr const char* kExtensions[] = {"table", "tasklist", "strikethrough", "autolink"};

struct DocumentFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct ParserFree {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
using Document = std::unique_ptr<cmark_node, DocumentFree>;
using Parser = std::unique_ptr<cmark_parser, ParserFree>;

Parser NewParser()
{
    // cmark keeps registered extensions for the whole process, so this runs once even with several
    // threads. It must come before the loop, which finds the extensions by name.
    static std::once_flag registered;
    std::call_once(registered, cmark_gfm_core_extensions_ensure_registered);
    Parser parser(cmark_parser_new(kOptions));
    for (const char* name : kExtensions)
        cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
    return parser;
}

// The caller owns the document, and keeps the parser too: rendering asks it for its extensions.
Document Parse(cmark_parser* parser, std::string_view utf8)
{
    cmark_parser_feed(parser, utf8.data(), utf8.size());
    return Document(cmark_parser_finish(parser));
}

// Inside a link or a picture's description, where a node link cannot be.
bool InLink(cmark_node* node)
{
    for (cmark_node* up = cmark_node_parent(node); up; up = cmark_node_parent(up)) {
        const cmark_node_type type = cmark_node_get_type(up);
        if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE)
            return true;
    }
    return false;
}

// The text need not end in a null byte, which cmark expects, so it goes through a temporary string
// that cmark copies from.
cmark_node* TextNode(std::string_view text)
{
    cmark_node* node = cmark_node_new(CMARK_NODE_TEXT);
    cmark_node_set_literal(node, std::string(text).c_str());
    return node;
}

// Markup of our own, written as given: it is built from escaped text only.
cmark_node* MarkupNode(const std::string& enter, const std::string& exit)
{
    cmark_node* node = cmark_node_new(CMARK_NODE_CUSTOM_INLINE);
    cmark_node_set_on_enter(node, enter.c_str());
    cmark_node_set_on_exit(node, exit.c_str());
    return node;
}

// The text is a child node, so the renderer escapes it; the class is written into the markup as it
// is.
cmark_node* MarkedText(std::string_view cssClass, std::string_view text)
{
    cmark_node* node =
        MarkupNode("<span class=\"" + std::string(cssClass) + "\">", std::string("</span>"));
    cmark_node_append_child(node, TextNode(text));
    return node;
}

// A text node's marked links become links, or marks of missing ones; the text between
// stays text.
void LinkNodePaths(cmark_node* text, const NodeLinkMarks& marks, const MarkdownPage& page)
{
    const std::string literal = cmark_node_get_literal(text);
    // Stays false when the text holds no mark that names a link; the node is then left as it was.
    bool linked = false;
    std::vector<cmark_node*> pieces;
    marks.Split(
        literal, [&](std::string_view piece) { pieces.push_back(TextNode(piece)); },
        [&](std::string_view whole, std::string_view path) {
            linked = true;
            if (const std::optional<std::string> href = page.nodeHref(path)) {
                cmark_node* link = cmark_node_new(CMARK_NODE_LINK);
                cmark_node_set_url(link, href->c_str());
                cmark_node_append_child(link, TextNode(whole));
                pieces.push_back(link);
            } else {
                pieces.push_back(MarkedText(kMissingLinkClass, whole));
            }
        });
    // These pieces never entered the tree, so they are freed here by hand.
    if (!linked) {
        for (cmark_node* piece : pieces)
            cmark_node_free(piece);
        return;
    }
    // Inserting each piece before the old node keeps them in text order. The old node marks the
    // place, so it is freed last.
    for (cmark_node* piece : pieces)
        cmark_node_insert_before(text, piece);
    cmark_node_free(text);
}

// Where cmark made other than link text of a marked link, the note's own text again.
void RestoreMarks(cmark_node* node, const NodeLinkMarks& marks)
{
    // Links and pictures keep their text in child nodes, so only address and title are restored
    // here. A code block has both an info string and a literal, hence the fall through. Nodes
    // without a literal give null and are left alone.
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_LINK:
    case CMARK_NODE_IMAGE:
        cmark_node_set_url(node, marks.Restored(cmark_node_get_url(node)).c_str());
        cmark_node_set_title(node, marks.Restored(cmark_node_get_title(node)).c_str());
        break;
    case CMARK_NODE_CODE_BLOCK:
        cmark_node_set_fence_info(node, marks.Restored(cmark_node_get_fence_info(node)).c_str());
        [[fallthrough]];
    default:
        if (const char* literal = cmark_node_get_literal(node))
            cmark_node_set_literal(node, marks.Restored(literal).c_str());
    }
}

// Without a src the picture gives way to a placeholder: for destination "a.png" the page shows
// "[a.png]". Freeing the picture also drops its description, which is held in its children.
void ShowPicture(cmark_node* image, const MarkdownPage& page)
{
    const std::string destination = cmark_node_get_url(image);
    if (const std::optional<std::string> src = page.pictureSrc(destination)) {
        cmark_node_set_url(image, src->c_str());
        return;
    }
    cmark_node_insert_before(image, MarkedText(kPicturePlaceholderClass, "[" + destination + "]"));
    cmark_node_free(image);
}

// The item's box as a link to its number, in place of the extension's disabled box.
void LinkTaskBox(cmark_node* item, std::size_t number)
{
    // Read before the extension is taken off the item, because without it the item no longer
    // counts as a task and would read as unchecked.
    const bool checked = cmark_gfm_extensions_get_tasklist_item_checked(item);
    cmark_node_set_syntax_extension(item, nullptr);
    cmark_node* box = MarkupNode("<a href=\"" + TaskHref(number) + "\">" +
                                     (checked ? "\xE2\x98\x91" : "\xE2\x98\x90") + "</a> ",
                                 "");
    // The box is inline and needs a paragraph to stand in. An item that is empty or starts with
    // another kind of block gets a new one in front.
    cmark_node* first = cmark_node_first_child(item);
    if (!first || cmark_node_get_type(first) != CMARK_NODE_PARAGRAPH) {
        first = cmark_node_new(CMARK_NODE_PARAGRAPH);
        cmark_node_prepend_child(item, first);
    }
    cmark_node_prepend_child(first, box);
}

// Task items share their node type with plain items; only the type name, which the extension
// supplies, tells them apart. LinkTaskBox removes the extension, so an item it has handled no
// longer matches.
bool IsTaskItem(cmark_node* node)
{
    return cmark_node_get_type(node) == CMARK_NODE_ITEM &&
           std::string_view(cmark_node_get_type_string(node)) == "tasklist";
}

// The nodes each step changes, gathered first: the tree may not change under the
// iterator that walks it.
std::vector<cmark_node*> NodesWhere(cmark_node* root, const auto& wanted)
{
    std::vector<cmark_node*> nodes;
    cmark_iter* iter = cmark_iter_new(root);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        // Nodes with children are met twice, on the way in and on the way out. Taking only the
        // first gives each node once, parents before children, in document order.
        if (event == CMARK_EVENT_ENTER && wanted(node))
            nodes.push_back(node);
    }
    cmark_iter_free(iter);
    return nodes;
}

bool IsType(cmark_node* node, cmark_node_type type)
{
    return cmark_node_get_type(node) == type;
}

// cmark allocates the HTML with malloc and hands it over, so it is copied and then freed.
std::string Rendered(cmark_node* node, cmark_parser* parser)
{
    char* html = cmark_render_html(node, kOptions, cmark_parser_get_syntax_extensions(parser));
    std::string text(html);
    std::free(html);
    return text;
}

// The list's items, when they and its first and last lines make its HTML: else none,
// and the list is replaced as a whole.
MarkdownList ListOf(cmark_node* block, const std::string& html, cmark_parser* parser)
{
    MarkdownList list;
    if (!IsType(block, CMARK_NODE_LIST))
        return list;
    // For "<ul>\n<li>a</li>\n</ul>\n" this is 5, just past the first line break.
    const std::size_t opened = html.find('\n') + 1;
    std::string joined = html.substr(0, opened);
    // Items are rendered while still in the list, because whether a paragraph gets its own tags
    // depends on the list being tight.
    for (cmark_node* item = cmark_node_first_child(block); item; item = cmark_node_next(item)) {
        list.items.push_back(Rendered(item, parser));
        joined += list.items.back();
    }
    joined += cmark_node_get_list_type(block) == CMARK_ORDERED_LIST ? "</ol>\n" : "</ul>\n";
    // An empty kind and no items tell the caller to treat the block as a whole.
    if (joined != html || list.items.empty()) {
        list.items.clear();
        return list;
    }
    // A tight bullet list gives "<ul>\n" followed by "tight". An ordered list's start number is in
    // its first line too, so a change of it changes the kind.
    list.kind = html.substr(0, opened) + (cmark_node_get_list_tight(block) ? "tight" : "loose");
    return list;
}

} // namespace

std::string TaskHref(std::size_t number)
{
    return std::string(kTaskScheme) + std::to_string(number);
}

std::optional<std::size_t> TaskOf(std::string_view href)
{
    if (!href.starts_with(kTaskScheme))
        return std::nullopt;
    href.remove_prefix(kTaskScheme.size());
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(href.data(), href.data() + href.size(), number);
    // The whole rest must be a number: "2x", an empty rest, a sign or an overflow gives none, and
    // so does 0, since boxes count from 1.
    if (error != std::errc() || end != href.data() + href.size() || number == 0)
        return std::nullopt;
    return number;
}

std::string MarkdownToHtml(std::string_view utf8, const MarkdownPage& page)
{
    std::string html;
    for (const std::string& block : MarkdownToBlocks(utf8, page).html)
        html += block;
    return html;
}

MarkdownBlocks MarkdownToBlocks(std::string_view utf8, const MarkdownPage& page)
{
    const Parser parser = NewParser();
    const std::optional<NodeLinkMarks> marks =
        page.nodeHref ? std::optional<NodeLinkMarks>(utf8) : std::nullopt;
    const Document doc = Parse(parser.get(), marks ? marks->Marked() : utf8);
    cmark_node* root = doc.get();
    if (marks && marks->Any()) {
        // A mark may stand between text nodes cmark split the text into.
        cmark_consolidate_text_nodes(root);
        const auto linkable = [](cmark_node* node) {
            return IsType(node, CMARK_NODE_TEXT) && !InLink(node);
        };
        // Restoring comes first, so that the links made below, whose text lies inside a link, are
        // not gone through again.
        for (cmark_node* node : NodesWhere(root, [&](cmark_node* node) { return !linkable(node); }))
            RestoreMarks(node, *marks);
        for (cmark_node* text : NodesWhere(root, linkable))
            LinkNodePaths(text, *marks, page);
    }
    if (page.pictureSrc) {
        for (cmark_node* image :
             NodesWhere(root, [](cmark_node* node) { return IsType(node, CMARK_NODE_IMAGE); }))
            ShowPicture(image, page);
    }
    MarkdownBlocks blocks;
    if (page.taskLinks) {
        for (cmark_node* item : NodesWhere(root, IsTaskItem)) {
            // The line is added before the box is made, so the new size is the box's number: 1 for
            // the first. Marks leave line numbers alone, as a link stays on one line.
            blocks.taskLines.push_back(std::size_t(cmark_node_get_start_line(item)));
            LinkTaskBox(item, blocks.taskLines.size());
        }
    }
    // Each block rendered on its own writes what the whole page writes for it: every
    // block's HTML ends in a line break, so none depends on what came before.
    for (cmark_node* block = cmark_node_first_child(root); block; block = cmark_node_next(block)) {
        blocks.html.push_back(Rendered(block, parser.get()));
        blocks.lists.push_back(ListOf(block, blocks.html.back(), parser.get()));
    }
    return blocks;
}

// Node links are not marked here, so destinations need no restoring. They are copied, as the
// document is freed on return.
std::vector<std::string> PicturesOf(std::string_view utf8)
{
    const Parser parser = NewParser();
    const Document doc = Parse(parser.get(), utf8);
    std::vector<std::string> pictures;
    for (cmark_node* image :
         NodesWhere(doc.get(), [](cmark_node* node) { return IsType(node, CMARK_NODE_IMAGE); }))
        pictures.emplace_back(cmark_node_get_url(image));
    return pictures;
}

// In "> 1. [x] done" the quote mark and blank lead to 2, "1." ends at 4, the bracket stands at 5,
// and the result is 6.
std::optional<std::size_t> TaskMarkAt(std::string_view line)
{
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    };
    skipBlanks();
    while (at < line.size() && line[at] == '>') {
        ++at;
        skipBlanks();
    }
    if (at < line.size() && (line[at] == '-' || line[at] == '+' || line[at] == '*')) {
        ++at;
    } else {
        const std::size_t digits = at;
        // CommonMark allows nine digits at most; a tenth would stand where "." or ")" must be,
        // which gives none.
        while (at < line.size() && at - digits < 9 && line[at] >= '0' && line[at] <= '9')
            ++at;
        if (at == digits || at >= line.size() || (line[at] != '.' && line[at] != ')'))
            return std::nullopt;
        ++at;
    }
    const std::size_t marker = at;
    skipBlanks();
    // At least one blank must follow the marker, and the length check comes before the reads of
    // the brackets.
    if (at == marker || at + 2 >= line.size() || line[at] != '[' || line[at + 2] != ']')
        return std::nullopt;
    const char mark = line[at + 1];
    if (mark != ' ' && mark != 'x' && mark != 'X')
        return std::nullopt;
    // The bracket must end the line or be followed by a blank, so "- [x](a)" is a link and no
    // task.
    if (at + 3 < line.size() && line[at + 3] != ' ' && line[at + 3] != '\t')
        return std::nullopt;
    return at + 1;
}
