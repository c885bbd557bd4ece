// Finding text across the notebook from the find bar: each change of the query stops
// the search running and starts one on a snapshot of the node list (made again only
// after the list or the tree changed), whose results stream into the bar; going to a result takes
// the tree pane's selection road and then selects the first match in the editor.
#pragma once

#include "CommandTarget.h"
#include "ProgressPane.h"
#include "find/FindPattern.h"
#include "find/FindWorker.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CLeftView;
class CPlumaroDoc;
class CPlumaroView;
class FindBar;

class NotebookFinder : public QObject, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotebookFinder)

public:
    // Handles ID_EDIT_FIND from either pane, and ID_FIND_NEXT and ID_FIND_PREV while a
    // result can be gone to.
    NotebookFinder(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor, FindBar& bar,
                   QObject* parent = nullptr);

    // Stops the search running: another notebook comes, or the program ends.
    void cancel();
    // After another notebook came: the old one's results, text and kept notes go.
    void OnDocumentReplaced();

    // Goes to the node of a result row (-1: the first that can be gone to).
    void GoTo(int row);
    // Goes to the next (1) or previous (-1) result that can be gone to, round the end.
    void GoToNext(int step);

    FindWorker& worker() { return m_worker; }
    // What the results in the bar were found with; none while there are none.
    const std::optional<FindPattern>& pattern() const { return m_pattern; }
    // Whether the results in the bar are all there: the search ended.
    bool searchEnded() const
    {
        return m_pattern && !m_worker.running() && !m_searchSoon.isActive();
    }
    // Searches again for the query in the bar, once the events at hand are handled.
    void searchAgain() { m_searchSoon.start(); }
    // Where a running search shows the notes it has read, with its stop button.
    void setProgressPane(ProgressPane* pane) { m_progressPane = pane; }

signals:
    // Whether there is a result to go to may have changed.
    void commandStateChanged();

private:
    void Search();
    void OnHits(std::shared_ptr<std::vector<FindHit>> hits);
    void OnFinished(const FindSummary& summary);
    // Runs then once every result delivered is in the list: at once, or later.
    void AfterRows(std::function<void()> then);
    void EndProgress();
    void SelectFirstMatchInEditor();
    // The snapshot of the list as it is now: the last one made, while nothing changed.
    std::shared_ptr<const FindSnapshot> CurrentSnapshot();

    CPlumaroDoc& m_doc;
    CLeftView& m_tree;
    CPlumaroView& m_editor;
    FindBar& m_bar;
    FindWorker m_worker;
    std::optional<FindPattern> m_pattern; // of the results in the bar
    QPointer<ProgressPane> m_progressPane;
    // The bar asks what 节点 › 反向链接... put in it: only real links count, not the same
    // text in code or behind escapes. Any change of the query makes it a search for text.
    bool m_backlinks = false;
    QTimer m_searchSoon;               // keys typed in one go start one search
    std::function<void()> m_afterRows; // what a search's end shows, once its rows are in
    // What the snapshot was made of: the list's arena, how often the list was changed
    // then, the home prefix. The tree's changes drop it.
    struct SnapshotOf {
        const void* arena = nullptr;
        std::uint64_t treeChanges = 0;
        std::string home;
        bool operator==(const SnapshotOf&) const = default;
    };
    std::shared_ptr<const FindSnapshot> m_snapshot;
    SnapshotOf m_snapshotOf;
};
