#include "find/FindResults.h"

#include "CodePage.h"
#include "FileErrorText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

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
    for (qsizetype part = 0; part < parts.size() && x < rect.right(); ++part) {
        const bool marked = part == 1;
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

void FindResults::reset(std::size_t matchSize)
{
    beginResetModel();
    m_hits.clear();
    m_hits.shrink_to_fit();
    m_goable = 0;
    m_matchSize = matchSize;
    endResetModel();
}

void FindResults::append(std::vector<FindHit>&& hits)
{
    if (hits.empty())
        return;
    const int first = static_cast<int>(m_hits.size());
    beginInsertRows({}, first, first + static_cast<int>(hits.size()) - 1);
    for (FindHit& hit : hits) {
        m_goable += hit.InTree() ? 1 : 0;
        m_hits.push_back(std::move(hit));
    }
    endInsertRows();
}

int FindResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

QStringList FindResults::PathParts(const FindHit& hit) const
{
    const std::string_view path = hit.fullPath;
    QStringList parts;
    if (hit.nameAt == FindPattern::npos) {
        parts << Shown(path) << QString() << QString();
    } else {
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
    const FindHit& hit = m_hits[static_cast<std::size_t>(index.row())];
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
    return QSize(option.rect.width(), 2 * option.fontMetrics.height() + kMargin);
}
