// Shows the note's node links as links, a link to no node as missing, and, when asked,
// the note's Markdown: headings, emphasis, code, lists, quotes and web links. Only the
// look of the text changes, never its characters.
#pragma once

#include "links/NodeLinks.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class NoteHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteHighlighter)

public:
    // Whether some node has this full path (code-page bytes).
    using PathExists = std::function<bool(std::string_view fullPath)>;

    NoteHighlighter(QTextDocument& document, PathExists exists);
    ~NoteHighlighter() override;

    bool markdown() const { return m_markdown; }
    void setMarkdown(bool on);
    // The nodes changed: links may have found or lost their node, so the blocks holding
    // links are looked at again.
    void nodesChanged();
    // Colours for a dark palette or a light one; the text is looked at again when they
    // change. A new highlighter takes the application's palette.
    void setDarkPalette(bool dark);

    // The path (code-page bytes) of the link holding this position of the text, or
    // touching it from either side; none when no link does.
    std::optional<std::string> linkAt(int position);
    // The links and code of the text as it is now.
    const NoteLinkScan& scan();
    // A link's path in code-page bytes; link is one of scan()'s.
    std::string pathOf(const NodeLinkSpan& link) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // Looks at every block again without telling the document's watchers: the look
    // changes, the text does not, and the note must not count as edited.
    void RehighlightQuietly();
    void ChooseColours();
    void MarkMarkdown(const QString& text);
    void MarkCode(int blockStart, int blockLength);
    // Marks the block's links; a hash of where they and the code are in it, for the
    // block's state.
    std::size_t MarkLinks(int blockStart, int blockLength);

    PathExists m_exists;
    QMetaObject::Connection m_staleOnChange;
    bool m_markdown = false;
    bool m_dark = false;
    bool m_stale = true;
    QString m_text; // what m_scan was taken from
    NoteLinkScan m_scan;
    QTextCharFormat m_link;
    QTextCharFormat m_missingLink;
    QTextCharFormat m_code;
    QTextCharFormat m_heading;
    QTextCharFormat m_quote;
    QTextCharFormat m_listMark;
    QTextCharFormat m_strong;
    QTextCharFormat m_emphasis;
};
