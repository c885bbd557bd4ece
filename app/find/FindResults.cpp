/*
 * Holds the rows of the find results and draws them. reset empties the model, append queues
 * batches of hits, and ListPending moves them into fixed-size chunks, rescheduling itself with a
 * zero timer when its turn is used up; DropDiscarded frees the previous search's chunks in the
 * same manner. The delegate reads a row back through data as lists of text before, in and after
 * the match, and paints these over the style's own background. The match length given to reset
 * must fit the hits that follow, since PathParts cuts with it.
 */
#include "find/FindResults.h"

#include "CodePage.h"
#include "FileErrorText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <iterator>

namespace {

QString NotInTree()
{
    return QCoreApplication::translate("FindResults", "(不在树中)");
}
const QString kCut = QStringLiteral("…");
// Matches are marked in bold on this colour, whatever the row's colours.
const QColor kMarkBackground(255, 226, 120);
const QColor kMarkText(Qt::black);
constexpr int kMargin = 4;
// Rows are listed a chunk at a time, for at most this long in one turn of the event loop:
// a row takes about 0.3 µs here, its share of the view's work included.
constexpr qint64 kTurnMs = 6;

// A line of a note as one line of the list: TABs and other control characters as spaces.
QString Shown(std::string_view bytes)
{
    QString text = FromCodePage(bytes);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}

// Draws before, match and after from the left of rect on one line, the match marked.
void DrawMarked(QPainter& painter, const QRect& rect, const QStringList& parts,
                const QColor& colour)
{
    painter.save();
    painter.setClipRect(rect);
    int x = rect.left();
    // Part 1 is the match; a list of one part, such as a reason, is drawn with nothing marked, and
    // an empty list draws nothing. Parts that would start beyond the right edge are skipped.
    for (qsizetype part = 0; part < parts.size() && x < rect.right(); ++part) {
        const bool marked = part == 1;
        // The painter's font carries over from the part before, so bold is set or cleared for each
        // part, and the width is measured in the same font to place the next part right after it.
        QFont font = painter.font();
        font.setBold(marked);
        painter.setFont(font);
        const int width = QFontMetrics(font).horizontalAdvance(parts[part]);
        const QRect box(x, rect.top(), width, rect.height());
        if (marked)
            painter.fillRect(box, kMarkBackground);
        painter.setPen(marked ? kMarkText : colour);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[part]);
        x += width;
    }
    painter.restore();
}

} // namespace

FindResults::FindResults(QObject* parent) : QAbstractListModel(parent) {}

// The old chunks are moved aside instead of freed, because freeing many rows here would hold up
// the event loop. A ListPending timer may still be due afterwards; it finds m_pending empty and
// returns, or lists hits appended in the meantime.
void FindResults::reset(std::size_t matchSize)
{
    beginResetModel();
    std::move(m_rows.begin(), m_rows.end(), std::back_inserter(m_discarded));
    m_rows = std::vector<Chunk>();
    m_rowCount = 0;
    if (!m_discarded.empty() && !m_droppingSoon) {
        m_droppingSoon = true;
        QTimer::singleShot(0, this, &FindResults::DropDiscarded);
    }
    m_pending.clear();
    m_pendingFrom = 0;
    m_goable = 0;
    m_matchSize = matchSize;
    endResetModel();
}

void FindResults::append(std::vector<FindHit>&& hits)
{
    // An empty batch in the queue would give ListPending a slice of no rows, and beginInsertRows a
    // last row before its first.
    if (hits.empty())
        return;
    m_pending.push_back(std::move(hits));
    if (!m_listingSoon)
        ListPending();
}

void FindResults::DropDiscarded()
{
    m_droppingSoon = false;
    QElapsedTimer turn;
    turn.start();
    // The clock is looked at between chunks, so a turn can run over by the time one chunk takes to
    // free.
    while (!m_discarded.empty() && turn.elapsed() < kTurnMs)
        m_discarded.pop_back();
    if (m_discarded.empty()) {
        m_discarded = std::vector<Chunk>();
    } else {
        m_droppingSoon = true;
        QTimer::singleShot(0, this, &FindResults::DropDiscarded);
    }
}

void FindResults::ListPending()
{
    m_listingSoon = false;
    if (m_pending.empty())
        return; // the list was emptied meanwhile
    const bool couldGo = anyGoable();
    QElapsedTimer turn;
    turn.start();
    while (!m_pending.empty() && turn.elapsed() < kTurnMs) {
        std::vector<FindHit>& batch = m_pending.front();
        if (m_rows.empty() || m_rows.back().size() == kRowsInChunk) {
            m_rows.emplace_back();
            m_rows.back().reserve(kRowsInChunk);
        }
        // A slice fills the last chunk at most.
        const std::size_t count =
            std::min(kRowsInChunk - m_rows.back().size(), batch.size() - m_pendingFrom);
        // With 4000 rows listed and a fresh batch of 200, count is 96: rows 4000 to 4095 are
        // announced, m_pendingFrom becomes 96, and the next pass opens a new chunk for the other
        // 104.
        const int first = static_cast<int>(m_rowCount);
        beginInsertRows({}, first, first + static_cast<int>(count) - 1);
        for (std::size_t i = m_pendingFrom; i < m_pendingFrom + count; ++i) {
            m_goable += batch[i].InTree() ? 1 : 0;
            m_rows.back().push_back(std::move(batch[i]));
        }
        m_rowCount += count;
        endInsertRows();
        m_pendingFrom += count;
        if (m_pendingFrom == batch.size()) {
            m_pending.pop_front();
            m_pendingFrom = 0;
        }
    }
    if (!m_pending.empty()) {
        m_listingSoon = true;
        QTimer::singleShot(0, this, &FindResults::ListPending);
    }
    // appended goes out before drained: NotebookFinder answers the first with a progress line and
    // the second with the closing message, which must come last.
    emit appended(couldGo != anyGoable());
    if (m_pending.empty())
        emit drained();
}

int FindResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rowCount);
}

QStringList FindResults::PathParts(const FindHit& hit) const
{
    const std::string_view path = hit.fullPath;
    QStringList parts;
    if (hit.nameAt == FindPattern::npos) {
        parts << Shown(path) << QString() << QString();
    } else {
        // nameStart and nameAt count code-page bytes, so the path is cut before it is converted.
        // With nameStart 10, nameAt 3 and a match of 2 bytes, the parts are bytes 0 to 12, 13 to
        // 14, and the rest from 15.
        const std::size_t at = hit.nameStart + hit.nameAt;
        parts << Shown(path.substr(0, at)) << Shown(path.substr(at, m_matchSize))
              << Shown(path.substr(at + m_matchSize));
    }
    if (!hit.InTree())
        parts.last() += u' ' + NotInTree();
    return parts;
}

QVariant FindResults::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FindHit& hit = this->hit(index.row());
    switch (role) {
    case PathRole:
        return PathParts(hit);
    case LineRole:
        if (!hit.line)
            return QStringList();
        return QStringList{(hit.line->cutBefore ? kCut : QString()) + Shown(hit.line->before),
                           Shown(hit.line->match),
                           Shown(hit.line->after) + (hit.line->cutAfter ? kCut : QString())};
    case ReasonRole:
        return hit.unreadable ? FileErrorMessageForNote(*hit.unreadable) : QString();
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        QString text = PathParts(hit).join(QString());
        // An unreadable note's reason takes precedence over a line, as it does in the delegate's
        // second line.
        if (hit.unreadable)
            text += u'\n' + data(index, ReasonRole).toString();
        else if (hit.line)
            text += u'\n' + data(index, LineRole).toStringList().join(QString());
        return text;
    }
    default:
        return {};
    }
}

Qt::ItemFlags FindResults::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A node not in the tree is listed but cannot be chosen.
    return goable(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void FindResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    // The style draws background, selection and focus with no text; the text follows in two lines
    // drawn by DrawMarked.
    row.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    const bool enabled = row.state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = !enabled                           ? QPalette::Disabled
                                       : row.state & QStyle::State_Active ? QPalette::Active
                                                                          : QPalette::Inactive;
    const QColor colour = row.palette.color(
        group, row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const int lineHeight = row.fontMetrics.height();
    const QRect inside = row.rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    painter->save();
    painter->setFont(row.font);
    DrawMarked(*painter, QRect(inside.left(), inside.top(), inside.width(), lineHeight),
               index.data(FindResults::PathRole).toStringList(), colour);
    const QRect second(inside.left() + 2 * kMargin, inside.top() + lineHeight,
                       inside.width() - 2 * kMargin, lineHeight);
    const QString reason = index.data(FindResults::ReasonRole).toString();
    if (!reason.isEmpty())
        DrawMarked(*painter, second, {reason},
                   row.palette.color(QPalette::Disabled, QPalette::Text));
    else
        DrawMarked(*painter, second, index.data(FindResults::LineRole).toStringList(), colour);
    painter->restore();
}

QSize FindResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Matches paint: a font height of 16 gives 36 here, and paint takes kMargin / 2 = 2 off top
    // and bottom, leaving 32 for two lines.
    return QSize(option.rect.width(), 2 * option.fontMetrics.height() + kMargin);
}
