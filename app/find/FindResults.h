// The find bar's result list: one row per node found, in the tree's order, showing the
// node's full path with the match in its name marked, then the line of the note's first
// match with the match marked, or why the note could not be read. Nodes not in the tree
// are greyed, marked "(不在树中)" and cannot be chosen.
#pragma once

#include "find/NotebookFind.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

class FindResults : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindResults)

public:
    // Besides the display role (path, then line, as plain text): the parts a row is
    // drawn from, each a QStringList of the text before, in and after the match.
    enum Role { PathRole = Qt::UserRole, LineRole, ReasonRole };

    explicit FindResults(QObject* parent = nullptr);

    // Empties the list for the results of a search for text of this many bytes.
    void reset(std::size_t matchSize);
    void append(std::vector<FindHit>&& hits);
    const FindHit& hit(int row) const { return m_hits[static_cast<std::size_t>(row)]; }
    // Whether the row's node can be gone to: it is in the tree.
    bool goable(int row) const { return hit(row).InTree(); }
    bool anyGoable() const { return m_goable > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList PathParts(const FindHit& hit) const;

    std::vector<FindHit> m_hits;
    std::size_t m_matchSize = 0;
    std::size_t m_goable = 0;
};

// Draws a row in two lines with the matches marked.
class FindResultDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
