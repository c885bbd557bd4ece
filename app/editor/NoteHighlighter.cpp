/*
 * Colours a note from two sources: regular expressions run on each block for Markdown, and one
 * scan of the whole text that finds node links and code. An edit only marks the scan stale; the
 * next call of scan(), from highlightBlock or a query such as linkAt, takes it anew.
 * highlightBlock paints Markdown, then code, then links, each over the one before. It then stores
 * a hash of the block's links and code as the block state, from which QSyntaxHighlighter decides
 * whether to go on to the next block.
 */
#include "editor/NoteHighlighter.h"

#include "CodePage.h"
#include "PaletteTone.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace {

// Where spans of the scan meet the block: the first that ends after its start.
template <class Span, class EndOf>
auto FirstEndingAfter(const std::vector<Span>& spans, std::size_t start, EndOf endOf)
{
    // A binary search, so the spans must be sorted by their ends. With ends 5, 9 and 14 and start
    // 9 it gives the third, as an end is exclusive.
    return std::partition_point(spans.begin(), spans.end(),
                                [&](const Span& span) { return endOf(span) <= start; });
}

std::u16string_view Units(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

const QRegularExpression& HeadingLine()
{
    static const QRegularExpression re(QStringLiteral("^ {0,3}#{1,6}(\\s|$)"));
    return re;
}
const QRegularExpression& QuoteLine()
{
    static const QRegularExpression re(QStringLiteral("^ {0,3}>"));
    return re;
}
const QRegularExpression& ListMark()
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-*+]|\\d{1,9}[.)])(?=\\s|$)"));
    return re;
}
const QRegularExpression& Strong()
{
    static const QRegularExpression re(QStringLiteral("(\\*\\*|__)(?=\\S)(.+?)(?<=\\S)\\1"));
    return re;
}
// A marker touching a letter, digit or another marker on its outer side is refused, which leaves
// snake_case_name and the stars of "**bold**" alone.
const QRegularExpression& Emphasis()
{
    static const QRegularExpression re(
        QStringLiteral("(?<![*_\\w])([*_])(?=[^\\s*_])(.+?)(?<=[^\\s*_])\\1(?![*_\\w])"));
    return re;
}
const QRegularExpression& WebLink()
{
    static const QRegularExpression re(
        QStringLiteral("\\[[^\\]\\[]*\\]\\([^)\\s]*\\)|<[a-zA-Z][\\w+.-]*:[^\\s<>]*>|"
                       "\\bhttps?://[^\\s<>]+"));
    return re;
}

} // namespace

NoteHighlighter::NoteHighlighter(QTextDocument& document, PathExists exists)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), m_exists(std::move(exists))
{
    // Told before the blocks are looked at again: connected before the document is set.
    m_staleOnChange =
        connect(&document, &QTextDocument::contentsChange, this, [this] { m_stale = true; });
    setDocument(&document);

    m_dark = IsDarkPalette(QGuiApplication::palette());
    ChooseColours();
    m_link.setFontUnderline(true);
    m_missingLink.setUnderlineStyle(QTextCharFormat::DashUnderline);
    m_code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    m_heading.setFontWeight(QFont::Bold);
    m_listMark.setFontWeight(QFont::Bold);
    m_strong.setFontWeight(QFont::Bold);
    m_emphasis.setFontItalic(true);
}

NoteHighlighter::~NoteHighlighter()
{
    // The base class lets go of the document after this part of the object is gone, and
    // taking its formats away is a change the document tells of.
    disconnect(m_staleOnChange);
}

void NoteHighlighter::setMarkdown(bool on)
{
    if (m_markdown == on)
        return;
    m_markdown = on;
    RehighlightQuietly();
}

void NoteHighlighter::nodesChanged()
{
    QTextDocument* text = document();
    if (!text)
        return;
    // Blocking also keeps m_stale unset; otherwise highlightBlock's scan() could replace the list
    // of links while this loop walks it.
    const QSignalBlocker quiet(text);
    int last = -1;
    for (const NodeLinkSpan& link : scan().links) {
        const QTextBlock block = text->findBlock(static_cast<int>(link.whole.begin));
        // Links come in text order, so comparing with the last block is enough to give a block
        // with several links one pass.
        if (block.isValid() && block.blockNumber() != last) {
            last = block.blockNumber();
            rehighlightBlock(block);
        }
    }
}

void NoteHighlighter::setDarkPalette(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    ChooseColours();
    RehighlightQuietly();
}

void NoteHighlighter::ChooseColours()
{
    // On a dark palette the same hues, light enough to read on its dark editor.
    const QColor missing = m_dark ? QColor(0xFF, 0x80, 0x80) : QColor(0xB0, 0x30, 0x30);
    m_link.setForeground(m_dark ? QColor(0x7C, 0xB8, 0xFF) : QColor(0x1A, 0x5F, 0xB4));
    m_missingLink.setForeground(missing);
    m_missingLink.setUnderlineColor(missing);
    m_code.setBackground(m_dark ? QColor(0x40, 0x40, 0x40) : QColor(0xEE, 0xEE, 0xEE));
    m_heading.setForeground(m_dark ? QColor(0xA8, 0xC4, 0xFF) : QColor(0x20, 0x3A, 0x70));
    m_quote.setForeground(m_dark ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x60, 0x60, 0x60));
    m_listMark.setForeground(m_dark ? QColor(0xF0, 0xA0, 0x40) : QColor(0xA0, 0x50, 0x00));
}

void NoteHighlighter::RehighlightQuietly()
{
    const QSignalBlocker quiet(document());
    rehighlight();
}

const NoteLinkScan& NoteHighlighter::scan()
{
    // toRawText keeps one character for each block separator, so offsets in m_scan are document
    // positions. m_text is kept because pathOf cuts the paths out of it.
    if (m_stale && document()) {
        m_text = document()->toRawText();
        m_scan = ScanNoteLinks(Units(m_text));
        m_stale = false;
    }
    return m_scan;
}

std::optional<std::string> NoteHighlighter::linkAt(int position)
{
    const auto& links = scan().links;
    // A link over 4 to 10 (end exclusive) is found for the positions 4 to 10. Where two links
    // touch, the position between them gives the first.
    const auto at = static_cast<std::size_t>(std::max(position, 0));
    const auto link = FirstEndingAfter(links, at, [](const NodeLinkSpan& l) {
        // A caret just after the closing brackets is in the link too.
        return l.whole.end + 1;
    });
    if (link == links.end() || link->whole.begin > at)
        return std::nullopt;
    return pathOf(*link);
}

// The span's offsets fit m_text only until the next scan, so a link kept across an edit must not
// be passed in.
std::string NoteHighlighter::pathOf(const NodeLinkSpan& link) const
{
    const TextSpan path = link.path;
    return ToCodePage(QStringView(m_text).sliced(static_cast<qsizetype>(path.begin),
                                                 static_cast<qsizetype>(path.end - path.begin)));
}

void NoteHighlighter::highlightBlock(const QString& text)
{
    const int start = currentBlock().position();
    const int length = static_cast<int>(text.size());
    // MarkCode and MarkLinks read m_scan directly, so it must be fresh before they run.
    scan();
    if (m_markdown) {
        MarkMarkdown(text);
        MarkCode(start, length);
    }
    // A block whose marks changed hands the look-again on to the next one, so a fence
    // opened or closed reaches the blocks it changes, and no further.
    setCurrentBlockState(static_cast<int>(MarkLinks(start, length) & 0x3FFFFFFF));
}

// A heading takes the whole line and nothing else is marked in it. A quote's colour is laid first
// and the inline marks are added to it.
void NoteHighlighter::MarkMarkdown(const QString& text)
{
    if (HeadingLine().match(text).hasMatch()) {
        setFormat(0, static_cast<int>(text.size()), m_heading);
        return;
    }
    if (QuoteLine().match(text).hasMatch())
        setFormat(0, static_cast<int>(text.size()), m_quote);
    const QRegularExpressionMatch list = ListMark().match(text);
    if (list.hasMatch())
        setFormat(static_cast<int>(list.capturedStart(1)), static_cast<int>(list.capturedLength(1)),
                  m_listMark);
    // Merges character by character so that earlier looks stay: in "> **a**" the characters 2 to 6
    // become bold and keep the quote's colour.
    const auto markAll = [&](const QRegularExpression& re, const QTextCharFormat& look) {
        for (auto matches = re.globalMatch(text); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            const auto at = static_cast<int>(match.capturedStart());
            const auto size = static_cast<int>(match.capturedLength());
            for (int i = at; i < at + size; ++i) {
                QTextCharFormat merged = format(i);
                merged.merge(look);
                setFormat(i, 1, merged);
            }
        }
    };
    markAll(Strong(), m_strong);
    markAll(Emphasis(), m_emphasis);
    markAll(WebLink(), m_link);
}

// Code can run over several blocks, so each span is cut to this one: for a block over 20 to 30,
// code from 12 to 25 formats 5 characters from 0.
void NoteHighlighter::MarkCode(int blockStart, int blockLength)
{
    const auto start = static_cast<std::size_t>(blockStart);
    const auto end = start + static_cast<std::size_t>(blockLength);
    const auto& code = m_scan.code;
    for (auto span = FirstEndingAfter(code, start, [](const TextSpan& s) { return s.end; });
         span != code.end() && span->begin < end; ++span) {
        const std::size_t from = std::max(span->begin, start);
        const std::size_t to = std::min(span->end, end);
        setFormat(static_cast<int>(from - start), static_cast<int>(to - from), m_code);
    }
}

// Links are not cut to the block as code is, so each must lie within one block. The caller masks
// the hash to 30 bits, which keeps the state non-negative and apart from the default of -1.
std::size_t NoteHighlighter::MarkLinks(int blockStart, int blockLength)
{
    const auto start = static_cast<std::size_t>(blockStart);
    const auto end = start + static_cast<std::size_t>(blockLength);
    const auto& links = m_scan.links;
    std::size_t hash = 0;
    const auto mix = [&hash](std::size_t value) {
        hash = hash * 1000003u ^ std::hash<std::size_t>{}(value);
    };
    for (auto link =
             FirstEndingAfter(links, start, [](const NodeLinkSpan& l) { return l.whole.end; });
         link != links.end() && link->whole.begin < end; ++link) {
        const bool exists = m_exists && m_exists(pathOf(*link));
        setFormat(static_cast<int>(link->whole.begin - start),
                  static_cast<int>(link->whole.end - link->whole.begin),
                  exists ? m_link : m_missingLink);
        mix(link->whole.begin - start);
        mix(link->whole.end - start);
        mix(exists ? 1 : 2);
    }
    const auto& code = m_scan.code;
    for (auto span = FirstEndingAfter(code, start, [](const TextSpan& s) { return s.end; });
         span != code.end() && span->begin < end; ++span) {
        // 0 stands for code begun in an earlier block, so a start in this block is shifted by 1:
        // at block start 20, code from 12 mixes 0 and code from 20 mixes 1.
        mix(span->begin < start ? 0 : span->begin - start + 1);
        // The end is not cut to the block, so when a fence's end moves, the blocks inside it get a
        // new state.
        mix(span->end - start);
    }
    return hash;
}
