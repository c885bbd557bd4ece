// The preview's page built from the note's top-level blocks (a heading, a paragraph, a
// whole list or table, ...) one after another, so that a change of the note replaces in
// the page only the blocks whose HTML changed, and Qt lays out again only those. A page
// changed block by block holds what the same blocks built afresh hold. A list changed
// but for some of its items has only those replaced, so that a keystroke in a note that
// is one long list lays out one item again, not the whole note.
#pragma once

#include "markdown/MarkdownHtml.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QTextDocument;

class PreviewBlocks {
public:
    // The blocks a change to html replaces: from first, count of the old ones by
    // count of the new ones.
    struct Change {
        std::size_t first = 0;
        std::size_t oldCount = 0;
        std::size_t newCount = 0;
    };

    // Empties page and fills it with html's blocks, made from their HTML at once (as
    // fast as the whole page's HTML), as they would be one by one.
    // Lists, where given, are the blocks' items (MarkdownBlocks::lists).
    void Build(QTextDocument& page, std::vector<std::string> html,
               std::vector<MarkdownList> lists = {});
    // Page, as this last built or replaced it, comes to hold html's blocks.
    void Replace(QTextDocument& page, std::vector<std::string> html,
                 std::vector<MarkdownList> lists = {});
    Change ChangeTo(const std::vector<std::string>& html) const;
    // The HTML Replace would put in: of the changed items only, where one list changed.
    std::size_t ChangedBytes(const std::vector<std::string>& html,
                             const std::vector<MarkdownList>& lists) const;

    const std::vector<std::string>& html() const { return m_html; }

private:
    // The list the change leaves a list still, but for some of its items; none else.
    std::optional<std::size_t> ListChanged(const Change& change,
                                           const std::vector<MarkdownList>& lists) const;
    // The characters each item of the list at index takes, found on the page when first
    // asked; none where the page does not hold the items as the list has them.
    const std::vector<int>* ItemLengths(const QTextDocument& page, std::size_t index);
    bool ReplaceItems(QTextDocument& page, std::size_t index, MarkdownList list);
    void ReplaceBlocks(QTextDocument& page, const Change& change,
                       const std::vector<std::string>& html);

    std::vector<std::string> m_html;
    std::vector<MarkdownList> m_lists;
    std::vector<std::vector<int>> m_itemLength;
    // The characters each block takes in the page, the break that opens it included.
    std::vector<int> m_length;
};
