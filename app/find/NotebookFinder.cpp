/*
 * Connects the find bar, the worker, the tree and the editor into one search. A changed query
 * starts a zero timer, Search builds the pattern and request and gives them to the worker with a
 * snapshot of the tree, and OnHits passes what comes back to the results model. Rows may still be
 * waiting to be listed when the search ends, so closing messages go through AfterRows. GoTo and
 * GoToNext take the user from a row to its node and, for a match in the note, select it in the
 * editor.
 */
#include "find/NotebookFinder.h"

#include "CodePage.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Resource.h"
#include "find/FindBar.h"
#include "find/FindResults.h"
#include "links/LinkingNotes.h"
#include "links/NodeLinks.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTextCursor>
#include <utility>

namespace {

QString SearchingFound()
{
    return QCoreApplication::translate("NotebookFinder", "正在查找… 已找到 %1 个节点");
}

QString SearchFailed()
{
    return QCoreApplication::translate("NotebookFinder", "查找失败。");
}

QString SearchWork()
{
    return QCoreApplication::translate("NotebookFinder", "查找");
}

QString NodeGone()
{
    return QCoreApplication::translate("NotebookFinder", "这个节点已不在树中。");
}

QString MatchNotShown()
{
    return QCoreApplication::translate("NotebookFinder",
                                       "匹配位于节点文件中未显示的部分（前 61439 字节之后）。");
}

} // namespace

NotebookFinder::NotebookFinder(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor,
                               FindBar& bar, QObject* parent)
    : QObject(parent), m_doc(doc), m_tree(tree), m_editor(editor), m_bar(bar)
{
    m_searchSoon.setSingleShot(true);
    // Several changes in one turn of the event loop restart the timer and end in one search.
    m_searchSoon.setInterval(0);
    connect(&m_searchSoon, &QTimer::timeout, this, &NotebookFinder::Search);
    connect(&m_bar, &FindBar::queryChanged, &m_searchSoon, qOverload<>(&QTimer::start));
    connect(&m_bar, &FindBar::queryChanged, this, [this] { m_backlinks = false; });
    connect(&m_bar, &FindBar::goRequested, this, &NotebookFinder::GoTo);
    connect(&m_bar, &FindBar::closed, this, &NotebookFinder::cancel);
    connect(&m_worker, &FindWorker::hitsFound, this, &NotebookFinder::OnHits);
    connect(&m_worker, &FindWorker::finished, this, &NotebookFinder::OnFinished);
    connect(&m_worker, &FindWorker::failed, this, [this] {
        // Rows listed after this message would replace it with the progress line.
        AfterRows([this] {
            EndProgress();
            m_bar.showMessage(SearchFailed());
        });
    });
    FindResults& results = m_bar.results();
    connect(&results, &FindResults::appended, this, [this](bool goableChanged) {
        m_bar.showMessage(SearchingFound().arg(m_bar.results().rowCount()));
        if (goableChanged)
            emit commandStateChanged();
    });
    connect(&results, &FindResults::drained, this, [this] {
        // Emptied before the call, so the stored action runs once, though drained may come several
        // times in a search.
        if (m_afterRows)
            std::exchange(m_afterRows, nullptr)();
    });
    // Items added, taken away, moved or renamed: the next search needs a new snapshot.
    const QAbstractItemModel* items = &m_tree.GetTreeCtrl();
    // A search under way holds its own shared pointer, so its snapshot outlives this.
    const auto dropSnapshot = [this] { m_snapshot.reset(); };
    connect(items, &QAbstractItemModel::rowsInserted, this, dropSnapshot);
    connect(items, &QAbstractItemModel::rowsRemoved, this, dropSnapshot);
    connect(items, &QAbstractItemModel::rowsMoved, this, dropSnapshot);
    connect(items, &QAbstractItemModel::modelReset, this, dropSnapshot);
    connect(items, &QAbstractItemModel::layoutChanged, this, dropSnapshot);
    connect(items, &QAbstractItemModel::dataChanged, this, dropSnapshot);

    onCommand(ID_EDIT_FIND, [this] {
        // A bar closed in the middle of a search, or long ago, searches anew.
        const bool reopened = m_bar.isHidden();
        m_bar.open();
        if (reopened)
            Search();
        // Made while the user starts typing, not at the first key.
        QTimer::singleShot(0, this, [this] {
            if (m_bar.isVisible())
                CurrentSnapshot();
        });
    });
    onCommand(ID_FIND_NEXT, [this] { GoToNext(1); });
    onCommand(ID_FIND_PREV, [this] { GoToNext(-1); });
    // What links here is a search of the notes for the current node's link.
    onCommand(ID_NODE_BACKLINKS, [this] {
        if (!m_doc.m_pCurrent)
            return;
        m_bar.ask(FromCodePage(NodeLinkText(FullPath(*m_doc.m_pCurrent))), true, FindScope::Notes);
        // Set after ask, because queryChanged clears the flag; Search runs later, from the timer,
        // and finds it set.
        m_backlinks = true;
    });
    onUpdate(ID_NODE_BACKLINKS, [this](CommandState& state) {
        state.enabled = m_doc.m_pCurrent && CanLinkTo(FullPath(*m_doc.m_pCurrent));
    });
    for (const int id : {ID_FIND_NEXT, ID_FIND_PREV})
        onUpdate(id, [this](CommandState& state) { state.enabled = m_bar.results().anyGoable(); });
}

void NotebookFinder::cancel()
{
    m_searchSoon.stop();
    EndProgress();
    if (m_worker.running()) {
        m_worker.stop();
        m_bar.showNothing();
    }
}

void NotebookFinder::OnDocumentReplaced()
{
    cancel();
    m_pattern.reset();
    m_afterRows = nullptr;
    m_bar.results().reset(0);
    {
        // A queryChanged from clearText would start the timer and search again.
        const QSignalBlocker quiet(&m_bar);
        m_bar.clearText();
    }
    m_bar.showNothing();
    m_snapshot.reset();
    m_worker.dropKeptNotes();
    emit commandStateChanged();
}

void NotebookFinder::Search()
{
    // Search is also called directly when the bar reopens; a timer still due would repeat it. The
    // worker is stopped here, not just by start, because a text that is empty or not in the code
    // page returns before start.
    m_searchSoon.stop();
    m_worker.stop();
    EndProgress();
    m_pattern.reset();
    // A closing message held for the search before would otherwise appear when this one's rows
    // drain.
    m_afterRows = nullptr;
    m_bar.results().reset(0);
    emit commandStateChanged();

    const QString text = m_bar.text();
    if (text.isEmpty()) {
        m_bar.showNothing();
        return;
    }
    std::optional<std::string> bytes = ToCodePageExactly(text);
    if (bytes)
        m_pattern = FindPattern::Make(std::move(*bytes), m_bar.matchCase());
    if (!m_pattern) {
        m_bar.showNotInCodePage();
        return;
    }
    // Reset again with the needle's length in bytes, which the model needs to cut the match out of
    // a path.
    m_bar.results().reset(m_pattern->Needle().size());

    FindRequest request{*m_pattern, m_bar.scope(), std::nullopt};
    if (m_backlinks)
        request.noteMatchFilter = NodeLinkMatches;
    const CTreeNode* current = m_doc.m_pCurrent;
    // The text is taken here, on the window's thread, as the worker's thread must not touch the
    // editor's widgets.
    if (m_bar.scope() != FindScope::Names && m_doc.m_bNoteModified && current &&
        !current->m_strFile.empty() && m_doc.Editor()) {
        // The note being edited is searched as the editor holds it.
        request.unsavedNote =
            UnsavedNote{current->m_strFile.str(), m_doc.EditedText(), m_doc.UnshownPartFrom()};
    }
    request.progress = std::make_shared<WorkProgress>();
    if (m_progressPane)
        m_progressPane->begin(SearchWork(), request.progress, [this] { cancel(); });
    m_bar.showSearching();
    m_worker.start(CurrentSnapshot(), std::move(request));
}

std::shared_ptr<const FindSnapshot> NotebookFinder::CurrentSnapshot()
{
    // Every change of the list sets its change flag, wherever it is made; a new list
    // comes in a new arena.
    SnapshotOf now{m_doc.ShareArena().get(), m_doc.m_bTreeModified.Changes(), m_doc.m_strHome};
    if (!m_snapshot || now != m_snapshotOf) {
        // Filled in fully before it is stored, since the worker's thread may read it from then on.
        auto snapshot = std::make_shared<FindSnapshot>(m_doc);
        snapshot->shownItems = m_tree.GetTreeCtrl().ItemsInDisplayOrder();
        m_snapshot = std::move(snapshot);
        m_snapshotOf = std::move(now);
    }
    return m_snapshot;
}

void NotebookFinder::OnHits(std::shared_ptr<std::vector<FindHit>> hits)
{
    m_bar.results().append(std::move(*hits));
}

void NotebookFinder::AfterRows(std::function<void()> then)
{
    // With no rows waiting, no drained would come, so the action runs at once. One action is held;
    // a later one replaces it.
    if (m_bar.results().pending())
        m_afterRows = std::move(then);
    else
        then();
}

void NotebookFinder::EndProgress()
{
    if (m_progressPane)
        m_progressPane->end();
}

void NotebookFinder::OnFinished(const FindSummary& summary)
{
    AfterRows([this, summary] {
        EndProgress();
        m_bar.showFound(summary);
    });
}

void NotebookFinder::GoTo(int row)
{
    FindResults& results = m_bar.results();
    if (row < 0) {
        GoToNext(1);
        return;
    }
    if (row >= results.rowCount() || !results.goable(row))
        return;
    m_bar.setCurrentRow(row);
    // Taken now: the road may ask a question, and results may arrive meanwhile.
    const HTREEITEM item = results.hit(row).item;
    const bool inNote = results.hit(row).noteMatches > 0;
    if (!m_tree.GoToItem(item)) {
        m_bar.showMessage(NodeGone());
        return;
    }
    // The selection is made only if the wanted node is now the current one; otherwise it would
    // land in another node's note.
    if (inNote && m_doc.m_pCurrent && m_doc.m_pCurrent->m_hItem == item)
        SelectFirstMatchInEditor();
}

void NotebookFinder::GoToNext(int step)
{
    const FindResults& results = m_bar.results();
    const int rows = results.rowCount();
    if (!results.anyGoable())
        return;
    m_bar.show();
    int row = m_bar.currentRow();
    // With no current row, forward starts at row 0 and backward at the last: in 5 rows, -1 + 1 is
    // 0 and 5 - 1 is 4.
    if (row < 0)
        row = step > 0 ? -1 : rows;
    for (int tried = 0; tried < rows; ++tried) {
        // Adding rows before the second % keeps the row from going negative: from row 0 of 5, step
        // -1 gives (-1 + 5) % 5 = 4. rows is above 0 here, as anyGoable held. Starting from a
        // current row, the last try is that row itself, so a lone reachable row is gone to again.
        row = ((row + step) % rows + rows) % rows;
        if (results.goable(row)) {
            GoTo(row);
            return;
        }
    }
}

void NotebookFinder::SelectFirstMatchInEditor()
{
    if (!m_pattern)
        return;
    // The match is looked for in the text as the editor holds it, and its place turned
    // back into the editor's characters (a line break is one).
    const std::string bytes = m_editor.ReadAll("\n");
    const std::size_t at = m_pattern->Next(bytes);
    if (at == FindPattern::npos) {
        m_bar.showMessage(MatchNotShown());
        return;
    }
    const std::string_view text = bytes;
    // If the four bytes before the match decode to two characters, the selection starts at
    // position 2; the byte offset itself would land too far on.
    const qsizetype start = NoteTextFromBytes(text.substr(0, at)).size();
    const qsizetype length = NoteTextFromBytes(text.substr(at, m_pattern->Needle().size())).size();
    QTextCursor cursor(m_editor.document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    // The cursor is a copy; the editor's selection does not change until it is given back.
    m_editor.setTextCursor(cursor);
    m_editor.centerCursor();
}
