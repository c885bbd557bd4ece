#include "markdown/PreviewBlocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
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

// The document's first paragraph moved after an empty one of no format.
void OpenWithBreak(QTextDocument& block)
{
    const QTextBlock first = block.begin();
    QTextCursor cursor(&block);
    cursor.insertBlock(first.blockFormat(), first.charFormat());
    cursor.movePosition(QTextCursor::Start);
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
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
    if (!opensTable)
        OpenWithBreak(block);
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

// The page's characters from start to end taken out, in an edit block left open for
// what comes in their place. Taking them out joins the paragraph before them to what
// followed the first break taken, whose format it would take.
QTextCursor CutOut(QTextDocument& page, int start, int end)
{
    QTextCursor cursor(&page);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const QTextCharFormat charFormat = cursor.blockCharFormat();
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    return cursor;
}

// The units a change touches: from first, count of the old ones by count of the new ones.
PreviewBlocks::Change ChangeOf(const std::vector<std::string>& before,
                               const std::vector<std::string>& after)
{
    PreviewBlocks::Change change;
    const std::size_t common = std::min(before.size(), after.size());
    while (change.first < common && before[change.first] == after[change.first])
        ++change.first;
    std::size_t last = 0;
    while (last < common - change.first &&
           before[before.size() - 1 - last] == after[after.size() - 1 - last])
        ++last;
    change.oldCount = before.size() - change.first - last;
    change.newCount = after.size() - change.first - last;
    return change;
}

// The items a change touches, with the one that becomes the list's first or last, or
// stops being it, where items are only put in or taken out: the list's ends have
// margins of their own.
PreviewBlocks::Change ItemChangeOf(const std::vector<std::string>& before,
                                   const std::vector<std::string>& after)
{
    PreviewBlocks::Change change = ChangeOf(before, after);
    if (change.oldCount > 0 && change.newCount > 0)
        return change;
    const std::size_t last = before.size() - change.first - change.oldCount;
    if (change.first == 0 && last > 0) {
        ++change.oldCount;
        ++change.newCount;
    }
    if (last == 0 && change.first > 0) {
        --change.first;
        ++change.oldCount;
        ++change.newCount;
    }
    return change;
}

std::size_t BytesOf(const std::vector<std::string>& html, std::size_t first, std::size_t count)
{
    std::size_t bytes = 0;
    for (std::size_t index = first; index < first + count; ++index)
        bytes += html[index].size();
    return bytes;
}

// The item at index of a list of count items, as the list's own blocks would hold it:
// put between items of the list's kind where it has neighbours, which leaves it the
// margins of an item inside the list rather than those of the list's ends. Opens with a
// break of its own, as FragmentOf's do.
QTextDocumentFragment ItemFragmentOf(const QTextDocument& page, const MarkdownList& list,
                                     std::size_t index)
{
    const std::string open = list.kind.substr(0, list.kind.find('\n') + 1);
    const std::string neighbour =
        list.kind.ends_with("tight") ? "<li>-</li>\n" : "<li>\n<p>-</p>\n</li>\n";
    const bool before = index > 0;
    const bool after = index + 1 < list.items.size();
    std::string html = open;
    if (before)
        html += neighbour;
    html += list.items[index];
    if (after)
        html += neighbour;
    html += open.starts_with("<ol") ? "</ol>" : "</ul>";

    QTextDocument block;
    block.setDefaultStyleSheet(page.defaultStyleSheet());
    block.setHtml(HtmlOf(html));
    if (!before)
        OpenWithBreak(block);
    QTextCursor item(&block);
    item.setPosition(block.begin().length() - 1);
    item.setPosition(after ? block.lastBlock().position() - 1 : block.characterCount() - 1,
                     QTextCursor::KeepAnchor);
    return QTextDocumentFragment(item);
}

} // namespace

PreviewBlocks::Change PreviewBlocks::ChangeTo(const std::vector<std::string>& html) const
{
    return ChangeOf(m_html, html);
}

std::optional<std::size_t> PreviewBlocks::ListChanged(const Change& change,
                                                      const std::vector<MarkdownList>& lists) const
{
    if (change.oldCount != 1 || change.newCount != 1 || lists.size() <= change.first)
        return std::nullopt;
    const MarkdownList& before = m_lists[change.first];
    const MarkdownList& after = lists[change.first];
    if (before.kind.empty() || before.kind != after.kind)
        return std::nullopt;
    // A list whose every item changed is made again as a whole.
    const Change items = ItemChangeOf(before.items, after.items);
    if (items.oldCount == before.items.size() || items.newCount == after.items.size())
        return std::nullopt;
    return change.first;
}

std::size_t PreviewBlocks::ChangedBytes(const std::vector<std::string>& html,
                                        const std::vector<MarkdownList>& lists) const
{
    const Change change = ChangeTo(html);
    if (const std::optional<std::size_t> list = ListChanged(change, lists)) {
        const std::vector<std::string>& items = lists[*list].items;
        const Change inList = ItemChangeOf(m_lists[*list].items, items);
        return BytesOf(items, inList.first, inList.newCount);
    }
    return BytesOf(html, change.first, change.newCount);
}

void PreviewBlocks::Build(QTextDocument& page, std::vector<std::string> html,
                          std::vector<MarkdownList> lists)
{
    m_html.clear();
    m_length.clear();
    m_lists.clear();
    m_itemLength.clear();
    if (!html.empty()) {
        if (std::optional<std::vector<int>> lengths = BuildAtOnce(page, html)) {
            m_length = std::move(*lengths);
            m_html = std::move(html);
            m_lists = std::move(lists);
            m_lists.resize(m_html.size());
            m_itemLength.resize(m_html.size());
            return;
        }
    }
    page.clear();
    EmptyFirstBlock(page);
    Replace(page, std::move(html), std::move(lists));
}

void PreviewBlocks::Replace(QTextDocument& page, std::vector<std::string> html,
                            std::vector<MarkdownList> lists)
{
    lists.resize(html.size());
    const Change change = ChangeTo(html);
    const std::optional<std::size_t> list = ListChanged(change, lists);
    if (!list || !ReplaceItems(page, *list, std::move(lists[*list]))) {
        ReplaceBlocks(page, change, html);
        const auto first = std::ptrdiff_t(change.first);
        m_lists.erase(m_lists.begin() + first,
                      m_lists.begin() + first + std::ptrdiff_t(change.oldCount));
        m_lists.insert(m_lists.begin() + first, lists.begin() + first,
                       lists.begin() + first + std::ptrdiff_t(change.newCount));
        m_itemLength.erase(m_itemLength.begin() + first,
                           m_itemLength.begin() + first + std::ptrdiff_t(change.oldCount));
        m_itemLength.insert(m_itemLength.begin() + first, change.newCount, {});
    }
    m_html = std::move(html);
}

const std::vector<int>* PreviewBlocks::ItemLengths(const QTextDocument& page, std::size_t index)
{
    std::vector<int>& lengths = m_itemLength[index];
    if (!lengths.empty())
        return &lengths;
    const int start =
        std::accumulate(m_length.begin(), m_length.begin() + std::ptrdiff_t(index), 0);
    const int end = start + m_length[index];
    const QTextList* list = page.findBlock(start + 1).textList();
    const std::size_t count = m_lists[index].items.size();
    if (!list || list->count() < 0 || std::size_t(list->count()) != count ||
        list->item(0).position() != start + 1 || list->item(list->count() - 1).position() >= end)
        return nullptr;
    for (int item = 0; item + 1 < list->count(); ++item)
        lengths.push_back(list->item(item + 1).position() - list->item(item).position());
    lengths.push_back(end - list->item(list->count() - 1).position() + 1);
    return &lengths;
}

bool PreviewBlocks::ReplaceItems(QTextDocument& page, std::size_t index, MarkdownList list)
{
    const std::vector<int>* known = ItemLengths(page, index);
    if (!known)
        return false;
    std::vector<int>& lengths = m_itemLength[index];
    const Change change = ItemChangeOf(m_lists[index].items, list.items);
    const auto firstLength = lengths.begin() + std::ptrdiff_t(change.first);
    const int blockStart =
        std::accumulate(m_length.begin(), m_length.begin() + std::ptrdiff_t(index), 0);
    const int start = std::accumulate(lengths.begin(), firstLength, blockStart);
    const int end =
        std::accumulate(firstLength, firstLength + std::ptrdiff_t(change.oldCount), start);
    QTextList* items = page.findBlock(blockStart + 1).textList();

    QTextCursor cursor = CutOut(page, start, end);
    std::vector<int> inserted;
    for (std::size_t item = change.first; item < change.first + change.newCount; ++item) {
        const int before = cursor.position();
        cursor.insertFragment(ItemFragmentOf(page, list, item));
        inserted.push_back(cursor.position() - before);
        // The item came with a list of its own: its blocks at the list's level join the
        // page's list, which numbers them; its sublists stay lists of their own.
        for (QTextBlock block = page.findBlock(before + 1);
             block.isValid() && block.position() < cursor.position(); block = block.next()) {
            const QTextList* own = block.textList();
            if (own && own != items && own->format().indent() == items->format().indent())
                items->add(block);
        }
    }
    cursor.endEditBlock();

    lengths.erase(firstLength, firstLength + std::ptrdiff_t(change.oldCount));
    lengths.insert(lengths.begin() + std::ptrdiff_t(change.first), inserted.begin(),
                   inserted.end());
    m_length[index] = std::accumulate(lengths.begin(), lengths.end(), 0);
    m_lists[index] = std::move(list);
    return true;
}

void PreviewBlocks::ReplaceBlocks(QTextDocument& page, const Change& change,
                                  const std::vector<std::string>& html)
{
    const auto firstLength = m_length.begin() + std::ptrdiff_t(change.first);
    const int start = std::accumulate(m_length.begin(), firstLength, 0);
    const int end =
        std::accumulate(firstLength, firstLength + std::ptrdiff_t(change.oldCount), start);

    QTextCursor cursor = CutOut(page, start, end);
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
}
