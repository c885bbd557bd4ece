// The preview's page built from the note's top-level blocks (a heading, a paragraph, a
// whole list or table, ...) one after another, so that a change of the note replaces in
// the page only the blocks whose HTML changed, and Qt lays out again only those. A page
// changed block by block holds what the same blocks built afresh hold.
#pragma once

#include <cstddef>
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
    void Build(QTextDocument& page, std::vector<std::string> html);
    // Page, as this last built or replaced it, comes to hold html's blocks.
    void Replace(QTextDocument& page, std::vector<std::string> html);
    Change ChangeTo(const std::vector<std::string>& html) const;

    const std::vector<std::string>& html() const { return m_html; }

private:
    std::vector<std::string> m_html;
    // The characters each block takes in the page, the break that opens it included.
    std::vector<int> m_length;
};
