#include "markdown/PreviewBlocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <numeric>

namespace {

// The page's first block holds nothing and takes no room: every block of the note comes
// after a break of its own, the first one too, so that all of them are alike.
void StartPage(QTextDocument& page)
{
    page.clear();
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    QTextCursor(&page).setBlockFormat(none);
}

// The block's HTML as a document, opening with a break of its own. A fragment put into
// the page merges its first paragraph into the one at the cursor, taking none of its
// format; an empty first paragraph keeps the block's own. A table opens with an empty
// paragraph already, which the whole page would not have either.
QTextDocumentFragment FragmentOf(const std::string& html)
{
    QTextDocument block;
    QString text = QString::fromStdString(html);
    // A line break after the block's last tag would be a space in the page.
    while (text.endsWith(u'\n'))
        text.chop(1);
    block.setHtml(text);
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
    StartPage(page);
    m_html.clear();
    m_length.clear();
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
        cursor.insertFragment(FragmentOf(html[index]));
        lengths.push_back(cursor.position() - before);
    }
    cursor.endEditBlock();

    m_length.erase(firstLength, firstLength + std::ptrdiff_t(change.oldCount));
    m_length.insert(m_length.begin() + std::ptrdiff_t(change.first), lengths.begin(),
                    lengths.end());
    m_html = std::move(html);
}
