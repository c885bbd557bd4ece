// Reshaping the tree of a 100k-node notebook, a subtree of about 1,000 nodes at a time:
// each command from its start until the tree pane has painted the result, with the
// command's inverse run untimed between rounds. Runs offscreen.
#include "BenchSupport.h"
#include "HiddenNodesDialog.h"
#include "IndexFile.h"
#include "NewNode.h"
#include "NodeSet.h"
#include "PaneBench.h"
#include "Resource.h"

#include <QMimeData>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kNodes = 100'000;
constexpr int kSubtree = 1000;

// Yes to every question; dialogs go to the handler the benchmark sets.
class BenchPrompts : public Prompts {
public:
    PromptAnswer message(const PromptMessage& message) override
    {
        return message.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&, QWidget*) override { return {}; }
    int exec(QDialog& dialog) override { return onDialog ? onDialog(dialog) : QDialog::Rejected; }

    std::function<int(QDialog&)> onDialog;
};

// The generated notebook in the panes, with the node whose subtree is nearest 1,000 nodes
// among those every key command applies to (a parent, siblings before and after) current.
class Notebook {
public:
    Notebook() : m_bench(m_prompts)
    {
        LoadIndex(m_bench.doc(), IndexOf(kNodes));
        m_bench.Show();
        m_root = PickRoot();
        tree().Select(m_root->m_hItem);
        m_bench.Paint();
    }

    CLeftView& pane() { return m_bench.pane(); }
    TreeModel& tree() { return m_bench.pane().GetTreeCtrl(); }
    BenchPrompts& prompts() { return m_prompts; }
    CTreeNode* root() const { return m_root; }
    int size() const { return m_size; }
    void Paint() { m_bench.Paint(); }

    // Times what runs, up to the pane's paint.
    double Timed(const std::function<void()>& command)
    {
        const Clock::time_point start = Clock::now();
        command();
        pane().viewport()->repaint();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    CTreeNode* PickRoot()
    {
        // Items in pre-order with their parents, then subtree sizes from the end.
        std::vector<HTREEITEM> items;
        std::vector<int> parents;
        std::vector<std::pair<HTREEITEM, int>> pending;
        for (int row = tree().GetChildCount(nullptr) - 1; row >= 0; --row)
            pending.push_back({tree().GetChildItem(nullptr, row), -1});
        while (!pending.empty()) {
            const auto [item, parent] = pending.back();
            pending.pop_back();
            const int index = static_cast<int>(items.size());
            items.push_back(item);
            parents.push_back(parent);
            for (int row = tree().GetChildCount(item) - 1; row >= 0; --row)
                pending.push_back({tree().GetChildItem(item, row), index});
        }
        std::vector<int> sizes(items.size(), 1);
        for (std::size_t i = items.size(); i-- > 0;)
            if (parents[i] >= 0)
                sizes[static_cast<std::size_t>(parents[i])] += sizes[i];
        std::size_t best = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const HTREEITEM parent = tree().GetParentItem(items[i]);
            const int row = tree().GetItemRow(items[i]);
            const bool fits = parent && row > 0 && row + 1 < tree().GetChildCount(parent);
            if (fits && std::abs(sizes[i] - kSubtree) < std::abs(sizes[best] - kSubtree))
                best = i;
        }
        m_size = sizes[best];
        return reinterpret_cast<CTreeNode*>(tree().GetItemData(items[best]));
    }

    BenchPrompts m_prompts;
    PaneBench m_bench;
    CTreeNode* m_root = nullptr;
    int m_size = 0;
};

// One command timed, its inverse untimed, round after round.
void Rounds(benchmark::State& state, Notebook& book, const std::function<void()>& command,
            const std::function<void()>& inverse)
{
    for (auto _ : state) {
        state.SetIterationTime(book.Timed(command));
        inverse();
        book.Paint();
    }
    state.counters["subtree"] = book.size();
}

void Command(benchmark::State& state, int id, int inverse)
{
    Notebook book;
    Rounds(
        state, book, [&] { book.pane().runCommand(id); }, [&] { book.pane().runCommand(inverse); });
}

void BM_MoveUp(benchmark::State& state)
{
    Command(state, ID_NODE_MOVE_UP, ID_NODE_MOVE_DOWN);
}
void BM_MoveDown(benchmark::State& state)
{
    Command(state, ID_NODE_MOVE_DOWN, ID_NODE_MOVE_UP);
}
void BM_Demote(benchmark::State& state)
{
    Command(state, ID_NODE_DEMOTE, ID_NODE_PROMOTE);
}
void BM_Promote(benchmark::State& state)
{
    Command(state, ID_NODE_PROMOTE, ID_NODE_DEMOTE);
}

void BM_Drop(benchmark::State& state)
{
    Notebook book;
    TreeModel& tree = book.tree();
    const HTREEITEM target = tree.GetChildItem(nullptr, tree.GetChildCount(nullptr) - 1);
    Rounds(
        state, book,
        [&] {
            const std::unique_ptr<QMimeData> data(
                tree.mimeData({tree.indexOf(book.root()->m_hItem)}));
            tree.dropMimeData(data.get(), Qt::MoveAction, -1, 0, tree.indexOf(target));
        },
        [&] { book.pane().runCommand(ID_EDIT_UNDO); });
}

void BM_UndoMove(benchmark::State& state)
{
    Notebook book;
    for (auto _ : state) {
        book.pane().runCommand(ID_NODE_DEMOTE);
        book.Paint();
        state.SetIterationTime(book.Timed([&] { book.pane().runCommand(ID_EDIT_UNDO); }));
    }
}

void BM_RedoMove(benchmark::State& state)
{
    Notebook book;
    book.pane().runCommand(ID_NODE_DEMOTE);
    book.pane().runCommand(ID_EDIT_UNDO);
    Rounds(
        state, book, [&] { book.pane().runCommand(ID_EDIT_REDO); },
        [&] { book.pane().runCommand(ID_EDIT_UNDO); });
}

void BM_Delete(benchmark::State& state)
{
    Notebook book;
    Rounds(
        state, book, [&] { book.pane().runCommand(ID_NODE_DELETE); },
        [&] { book.pane().runCommand(ID_EDIT_UNDO); });
}

void BM_UndoDelete(benchmark::State& state)
{
    Notebook book;
    for (auto _ : state) {
        book.pane().runCommand(ID_NODE_DELETE);
        book.Paint();
        state.SetIterationTime(book.Timed([&] { book.pane().runCommand(ID_EDIT_UNDO); }));
    }
}

void BM_NewNode(benchmark::State& state)
{
    Notebook book;
    book.prompts().onDialog = [](QDialog& dialog) {
        auto& newNode = dynamic_cast<CNewNode&>(dialog);
        newNode.setNodeName(QStringLiteral("new"));
        newNode.OnOK();
        return newNode.result();
    };
    Rounds(
        state, book, [&] { book.pane().runCommand(ID_NODE_NEW); },
        [&] { book.pane().runCommand(ID_EDIT_UNDO); });
}

void BM_RenameNode(benchmark::State& state)
{
    Notebook book;
    book.prompts().onDialog = [](QDialog& dialog) {
        auto& nodeSet = dynamic_cast<CNodeSet&>(dialog);
        nodeSet.setNodeName(QStringLiteral("renamed"));
        nodeSet.OnOK();
        return nodeSet.result();
    };
    Rounds(
        state, book, [&] { book.pane().runCommand(ID_NODE_SET); },
        [&] { book.pane().runCommand(ID_EDIT_UNDO); });
}

// The subtree's nodes below its top, hidden by deleting the top: one group, attached
// under (or removed from) the top's parent by the dialog's button.
void HiddenGroup(benchmark::State& state, bool attach)
{
    Notebook book;
    book.pane().runCommand(ID_NODE_DELETE);
    double seconds = 0;
    book.prompts().onDialog = [&](QDialog& dialog) {
        auto& hidden = dynamic_cast<HiddenNodesDialog&>(dialog);
        hidden.setCurrentGroup(0);
        QPushButton* button = attach ? hidden.attachButton() : hidden.removeButton();
        seconds = book.Timed([button] { button->click(); });
        return QDialog::Rejected;
    };
    for (auto _ : state) {
        book.tree().Select(book.tree().GetChildItem(nullptr, 0));
        book.pane().runCommand(ID_NODE_HIDDEN);
        state.SetIterationTime(seconds);
        book.pane().runCommand(ID_EDIT_UNDO);
        book.Paint();
    }
    state.counters["subtree"] = book.size() - 1;
}

void BM_AttachHidden(benchmark::State& state)
{
    HiddenGroup(state, true);
}
void BM_RemoveHidden(benchmark::State& state)
{
    HiddenGroup(state, false);
}

#define PLUMARO_SHAPE_BENCHMARK(name)                                                              \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)
PLUMARO_SHAPE_BENCHMARK(BM_MoveUp);
PLUMARO_SHAPE_BENCHMARK(BM_MoveDown);
PLUMARO_SHAPE_BENCHMARK(BM_Demote);
PLUMARO_SHAPE_BENCHMARK(BM_Promote);
PLUMARO_SHAPE_BENCHMARK(BM_Drop);
PLUMARO_SHAPE_BENCHMARK(BM_UndoMove);
PLUMARO_SHAPE_BENCHMARK(BM_RedoMove);
PLUMARO_SHAPE_BENCHMARK(BM_Delete);
PLUMARO_SHAPE_BENCHMARK(BM_UndoDelete);
PLUMARO_SHAPE_BENCHMARK(BM_NewNode);
PLUMARO_SHAPE_BENCHMARK(BM_RenameNode);
PLUMARO_SHAPE_BENCHMARK(BM_AttachHidden);
PLUMARO_SHAPE_BENCHMARK(BM_RemoveHidden);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
