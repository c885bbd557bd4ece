// The find bar's result list: one row per node found, in the tree's order, showing the
// node's full path with the match in its name marked, then the line of the note's first
// match with the match marked, or why the note could not be read. Nodes not in the tree
// are greyed, marked "(不在树中)" and cannot be chosen. Many results at once come into the
// list a slice at a time, each turn of the event loop taking a few milliseconds, so that
// the window goes on responding while a search lists a third of a million nodes.
#pragma once

#include "find/NotebookFind.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <deque>
#include <vector>

class FindResults : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindResults)

public:
    // Besides the display role (path, then line, as plain text): the parts a row is
    // drawn from, each a QStringList of the text before, in and after the match.
    enum Role { PathRole = Qt::UserRole, LineRole, ReasonRole };

    explicit FindResults(QObject* parent = nullptr);

    // Empties the list for the results of a search for text of this many bytes; hits not
    // yet listed go too.
    void reset(std::size_t matchSize);
    // Lists the hits after those before, now or in the next turns of the event loop.
    void append(std::vector<FindHit>&& hits);
    // Whether hits given are still to be listed.
    bool pending() const { return !m_pending.empty(); }
    const FindHit& hit(int row) const
    {
        const auto at = static_cast<std::size_t>(row);
        return m_rows[at / kRowsInChunk][at % kRowsInChunk];
    }
    // Whether the row's node can be gone to: it is in the tree.
    bool goable(int row) const { return hit(row).InTree(); }
    bool anyGoable() const { return m_goable > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Rows were listed; whether any can be gone to may have changed.
    void appended(bool goableChanged);
    // Every hit given has been listed.
    void drained();

private:
    // Rows are kept in chunks that never move as the list grows, as a vector of 300k would.
    static constexpr std::size_t kRowsInChunk = 4096;
    using Chunk = std::vector<FindHit>;

    QStringList PathParts(const FindHit& hit) const;
    void ListPending();
    // Lets go of the rows of the search before, a slice at a time.
    void DropDiscarded();

    std::vector<Chunk> m_rows;
    std::size_t m_rowCount = 0;
    std::deque<std::vector<FindHit>> m_pending;
    std::size_t m_pendingFrom = 0; // the hits of the first pending batch listed already
    bool m_listingSoon = false;
    std::vector<Chunk> m_discarded; // a third of a million rows take long to free
    bool m_droppingSoon = false;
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
