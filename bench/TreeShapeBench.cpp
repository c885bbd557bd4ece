// Reshaping the tree of a 100k-node notebook, a subtree of about 1,000 nodes at a time:
// each command from its start until the tree pane has painted the result, with the
// command's inverse run untimed between rounds. Runs offscreen.
#include "BenchSupport.h"
#include "PaneBench.h"
#include "Resource.h"
#include "dialogs/NewNode.h"
#include "dialogs/NodeSet.h"
#include "index/IndexFile.h"
#include "tree/HiddenNodesDialog.h"

#include <QMimeData>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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
    int choose(const PromptChoice& choice) override { return choice.escapeButton; }
    int exec(QDialog& dialog) override { return onDialog ? onDialog(dialog) : QDialog::Rejected; }

    std::function<int(QDialog&)> onDialog;
};

// The generated notebook with one more top-level branch in its middle: "Subtree" has a
// sibling before and after it, and kSubtree nodes with itself, as nine parts of 110 leaves.
std::string BranchedIndex()
{
    constexpr int kParts = 9;
    constexpr int kLeaves = (kSubtree - 1) / kParts - 1;
    std::vector<GeneratedNode> branch = {{"", "Branch", ""},
                                         {"/Branch", "Before", ""},
                                         {"/Branch", "Subtree", "NoteDAT/SUBTREE0.dat"}};
    for (int part = 0; part < kParts; ++part) {
        const std::string name = "Part " + std::to_string(part);
        branch.push_back({"/Branch/Subtree", name, ""});
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            branch.push_back({"/Branch/Subtree/" + name, "Leaf " + std::to_string(leaf), ""});
    }
    branch.push_back({"/Branch", "After", ""});

    std::vector<GeneratedNode> nodes = GenerateNotebook({.nodes = kNodes - branch.size()});
    auto middle = nodes.begin() + static_cast<std::ptrdiff_t>(nodes.size() / 2);
    while (middle != nodes.end() && !middle->path.empty())
        ++middle;
    nodes.insert(middle, branch.begin(), branch.end());
    return NotebookIndexBytes(nodes);
}

// That notebook in the panes, "Subtree" current.
class Notebook {
public:
    Notebook() : m_bench(m_prompts)
    {
        static const std::string index = BranchedIndex();
        LoadIndex(m_bench.doc(), index);
        m_bench.Show();
        m_root = Named("Subtree");
        tree().Select(m_root->m_hItem);
        m_bench.Paint();
    }

    CLeftView& pane() { return m_bench.pane(); }
    TreeModel& tree() { return m_bench.pane().GetTreeCtrl(); }
    BenchPrompts& prompts() { return m_prompts; }
    CTreeNode* root() const { return m_root; }
    void Paint() { m_bench.Paint(); }
    CTreeNode* Named(const std::string& name)
    {
        for (CTreeNode* node = m_bench.doc().m_pHead; node; node = node->m_pNext)
            if (node->m_strName == name)
                return node;
        return nullptr;
    }

    // Times what runs, up to the pane's paint: the wall-clock seconds, and the processor
    // time added to the total.
    double Timed(const std::function<void()>& command)
    {
        const double cpuStart = ThreadSeconds();
        const Clock::time_point start = Clock::now();
        command();
        pane().viewport()->repaint();
        m_cpuSeconds += ThreadSeconds() - cpuStart;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The processor time of the commands timed, per round, in milliseconds.
    void ReportProcessorTime(benchmark::State& state) const
    {
        state.counters["cpu_ms"] =
            benchmark::Counter(m_cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
    }

private:
    BenchPrompts m_prompts;
    PaneBench m_bench;
    CTreeNode* m_root = nullptr;
    double m_cpuSeconds = 0;
};

// One command timed, its inverse untimed, round after round.
void Rounds(benchmark::State& state, Notebook& book, const std::function<void()>& command,
            const std::function<void()>& inverse)
{
    for (auto _ : state) {
        state.SetIterationTime(book.Timed(command));
        if (!book.pane().history().CanUndo()) {
            state.SkipWithError("the command changed nothing");
            break;
        }
        inverse();
        book.Paint();
    }
    book.ReportProcessorTime(state);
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
    book.ReportProcessorTime(state);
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
    book.ReportProcessorTime(state);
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

// The subtree's nodes below its top, hidden by deleting the top: one group of 999 nodes,
// attached under "Before" (or removed) by the dialog's button.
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
        book.tree().Select(book.Named("Before")->m_hItem);
        book.pane().runCommand(ID_NODE_HIDDEN);
        state.SetIterationTime(seconds);
        book.pane().runCommand(ID_EDIT_UNDO);
        book.Paint();
    }
    book.ReportProcessorTime(state);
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
