#include "markdown/PreviewBlocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <numeric>
#include <optional>

namespace {

// The page's first block holds nothing and takes no room: every block of the note comes
// after a break of its own, the first one too, so that all of them are alike.
void EmptyFirstBlock(QTextDocument& page)
{
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(&page);
    cursor.setBlockFormat(none);
    cursor.setBlockCharFormat(QTextCharFormat());
}

// A line break after the block's last tag would be a space in the page.
QString HtmlOf(const std::string& block)
{
    QString text = QString::fromStdString(block);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// The block's HTML as a document, opening with a break of its own. A fragment put into
// the page merges its first paragraph into the one at the cursor, taking none of its
// format; an empty first paragraph keeps the block's own. A table opens with an empty
// paragraph already, which the whole page would not have either.
QTextDocumentFragment FragmentOf(const QTextDocument& page, const std::string& html)
{
    QTextDocument block;
    block.setDefaultStyleSheet(page.defaultStyleSheet());
    block.setHtml(HtmlOf(html));
    const QTextBlock first = block.begin();
    const bool opensTable = first.length() == 1 && first.next().isValid() &&
                            QTextCursor(first.next()).currentFrame() != block.rootFrame();
    if (!opensTable) {
        QTextCursor cursor(&block);
        cursor.insertBlock(first.blockFormat(), first.charFormat());
        cursor.movePosition(QTextCursor::Start);
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(QTextCharFormat());
    }
    return QTextDocumentFragment(&block);
}

// The paragraph put before every block when the whole page is made at once, so that
// each block starts where one can find it: a state no HTML of a note can give. It holds a
// character: an empty paragraph would become the first of the block that follows.
constexpr int kOpening = 0x504c;
const QString kOpeningHtml = QStringLiteral("<p style=\"-qt-user-state:%1\">-</p>").arg(kOpening);

// The page made from all blocks' HTML at once, each after an opening paragraph, and then
// each opening taken out with the break before it, which leaves the break after it to
// open the block, as the block put in alone has. The characters each block takes; none
// where an opening is not a paragraph of its own after another paragraph's end (it
// follows another opening where a block makes nothing of its own): such a page is built
// block by block.
std::optional<std::vector<int>> BuildAtOnce(QTextDocument& page,
                                            const std::vector<std::string>& html)
{
    QString whole;
    for (const std::string& block : html) {
        whole += kOpeningHtml;
        whole += HtmlOf(block);
    }
    page.setHtml(whole);
    std::vector<QTextBlock> openings;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (block.userState() != kOpening)
            continue;
        if (block.length() != 2 || (!openings.empty() && (openings.back().next() == block ||
                                                          page.characterAt(block.position() - 1) !=
                                                              QChar::ParagraphSeparator)))
            return std::nullopt;
        openings.push_back(block);
    }
    if (openings.size() != html.size() || openings.front().position() != 0)
        return std::nullopt;

    // Block by block each opening, but the first, goes with the break before it: two
    // characters fewer for every block before.
    std::vector<int> lengths(html.size());
    for (std::size_t index = 0; index < html.size(); ++index) {
        const int end =
            index + 1 < html.size() ? openings[index + 1].position() : page.characterCount();
        lengths[index] = end - openings[index].position() - 2;
    }
    QTextCursor cursor(&page);
    cursor.beginEditBlock();
    for (std::size_t index = html.size(); index-- > 1;) {
        // The paragraph before keeps its format and state, which the opening's would
        // replace where that paragraph is empty (a rule, a code block's last line).
        const QTextBlock before = openings[index].previous();
        const QTextBlockFormat blockFormat = before.blockFormat();
        const QTextCharFormat charFormat = before.charFormat();
        cursor.setPosition(openings[index].position() - 1);
        cursor.setPosition(openings[index].position() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
        cursor.block().setUserState(-1);
    }
    cursor.setPosition(0);
    cursor.deleteChar();
    cursor.endEditBlock();
    page.begin().setUserState(-1);
    EmptyFirstBlock(page);
    return lengths;
}

} // namespace

PreviewBlocks::Change PreviewBlocks::ChangeTo(const std::vector<std::string>& html) const
{
    Change change;
    const std::size_t common = std::min(m_html.size(), html.size());
    while (change.first < common && m_html[change.first] == html[change.first])
        ++change.first;
    std::size_t last = 0;
    while (last < common - change.first &&
           m_html[m_html.size() - 1 - last] == html[html.size() - 1 - last])
        ++last;
    change.oldCount = m_html.size() - change.first - last;
    change.newCount = html.size() - change.first - last;
    return change;
}

void PreviewBlocks::Build(QTextDocument& page, std::vector<std::string> html)
{
    m_html.clear();
    m_length.clear();
    if (!html.empty()) {
        if (std::optional<std::vector<int>> lengths = BuildAtOnce(page, html)) {
            m_length = std::move(*lengths);
            m_html = std::move(html);
            return;
        }
    }
    page.clear();
    EmptyFirstBlock(page);
    Replace(page, std::move(html));
}

void PreviewBlocks::Replace(QTextDocument& page, std::vector<std::string> html)
{
    const Change change = ChangeTo(html);
    const auto firstLength = m_length.begin() + std::ptrdiff_t(change.first);
    const int start = std::accumulate(m_length.begin(), firstLength, 0);
    const int end =
        std::accumulate(firstLength, firstLength + std::ptrdiff_t(change.oldCount), start);

    QTextCursor cursor(&page);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    // Taking the old blocks out joins the paragraph before them to what followed the
    // first break taken, whose format it would take.
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const QTextCharFormat charFormat = cursor.blockCharFormat();
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    std::vector<int> lengths;
    for (std::size_t index = change.first; index < change.first + change.newCount; ++index) {
        const int before = cursor.position();
        cursor.insertFragment(FragmentOf(page, html[index]));
        lengths.push_back(cursor.position() - before);
    }
    cursor.endEditBlock();

    m_length.erase(firstLength, firstLength + std::ptrdiff_t(change.oldCount));
    m_length.insert(m_length.begin() + std::ptrdiff_t(change.first), lengths.begin(),
                    lengths.end());
    m_html = std::move(html);
}
