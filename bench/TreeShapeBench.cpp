// Changing the tree of a 100k-node notebook on a subtree of 1,000 and of 50,000 nodes: each
// command, its undo and its redo, from the command until the tree pane has painted the
// result, with the current node outside the subtree or inside it (at its bottom in its
// first branch, gone to as a find result is). Between rounds the state is put back
// untimed. Runs offscreen.
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "CodePage.h"
#include "PaneBench.h"
#include "Resource.h"
#include "dialogs/NewNode.h"
#include "dialogs/NodeSet.h"
#include "index/IndexFile.h"
#include "tree/HiddenNodesDialog.h"
#include "tree/NodeEdit.h"

#include <QMimeData>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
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

// The subtree: its top, parts below the top, leaves below each part; and the rounds timed
// in each run. The 50,000 nodes come in two shapes: 10,000 parts of four leaves, and 49,999
// parts side by side (a folder's files imported), where whatever a command does per
// sibling shows most. The sorts run on the 50,000 nodes, and on 100,000 parts side by side
// in a notebook of 150,000 nodes.
struct SubtreeShape {
    const char* label;
    int parts;
    int leaves;
    int rounds;
    bool sorts;  // the sorts run on it
    bool others; // every other command does
};
constexpr SubtreeShape kSubtrees[] = {{"1k", 9, 110, 10, false, true},
                                      {"50k", 10'000, 4, 3, true, true},
                                      {"50k-flat", 49'999, 0, 3, true, true},
                                      {"100k-flat", 100'000, 0, 3, true, false}};

// The generated notebook with one more top-level branch in its middle: "Subtree" has a
// sibling before and after it, and the shape's parts and leaves below it.
std::string BranchedIndex(const SubtreeShape& shape)
{
    std::vector<GeneratedNode> branch = {{"", "Branch", ""},
                                         {"/Branch", "Before", ""},
                                         {"/Branch", "Subtree", "NoteDAT/SUBTREE0.dat"}};
    for (int part = 0; part < shape.parts; ++part) {
        const std::string name = "Part " + std::to_string(part);
        branch.push_back({"/Branch/Subtree", name, ""});
        for (int leaf = 0; leaf < shape.leaves; ++leaf)
            branch.push_back({"/Branch/Subtree/" + name,
                              "Leaf " + std::to_string(part) + '.' + std::to_string(leaf), ""});
    }
    branch.push_back({"/Branch", "After", ""});

    const std::size_t others =
        branch.size() < kNodes ? kNodes - branch.size() : kNodes - kNodes / 2;
    std::vector<GeneratedNode> nodes = GenerateNotebook({.nodes = others});
    auto middle = nodes.begin() + static_cast<std::ptrdiff_t>(nodes.size() / 2);
    while (middle != nodes.end() && !middle->path.empty())
        ++middle;
    nodes.insert(middle, branch.begin(), branch.end());
    return NotebookIndexBytes(nodes);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// That notebook in the panes, "Subtree" current.
class Notebook {
public:
    explicit Notebook(const SubtreeShape& shape) : m_bench(m_prompts)
    {
        static std::map<const SubtreeShape*, std::string> indexes;
        auto [index, added] = indexes.try_emplace(&shape);
        if (added)
            index->second = BranchedIndex(shape);
        LoadIndex(m_bench.doc(), index->second);
        m_bench.Show();
        m_top = Named("Subtree");
        m_before = Named("Before");
        m_after = Named("After");
        m_inside = Named(shape.leaves ? "Leaf 0." + std::to_string(shape.leaves - 1) : "Part 0");
        GoTo(m_top);
    }

    CLeftView& pane() { return m_bench.pane(); }
    TreeModel& tree() { return m_bench.pane().GetTreeCtrl(); }
    CPlumaroDoc& doc() { return m_bench.doc(); }
    BenchPrompts& prompts() { return m_prompts; }
    CTreeNode* top() const { return m_top; }
    CTreeNode* before() const { return m_before; }
    CTreeNode* after() const { return m_after; }
    CTreeNode* inside() const { return m_inside; }
    void Paint() { m_bench.Paint(); }
    void Run(int id)
    {
        pane().runCommand(id);
        Paint();
    }

    // Makes node current as going to a find result does: selected, its parents expanded,
    // scrolled to. A node out of the tree is made current as the node after a deleted one
    // is.
    void GoTo(CTreeNode* node)
    {
        if (node->m_hItem) {
            pane().GoToItem(node->m_hItem);
        } else if (doc().m_pCurrent != node) {
            tree().Select(nullptr);
            doc().m_pCurrent = node;
            doc().ShowCurrentNote();
        }
        Paint();
    }

    // What runs, up to the pane's paint.
    static Timing Timed(const std::function<void()>& work, QWidget& painted)
    {
        const double cpuStart = ThreadSeconds();
        const Clock::time_point start = Clock::now();
        work();
        painted.repaint();
        return {std::chrono::duration<double>(Clock::now() - start).count(),
                ThreadSeconds() - cpuStart};
    }
    Timing Timed(const std::function<void()>& work) { return Timed(work, *pane().viewport()); }

private:
    CTreeNode* Named(const std::string& name)
    {
        for (CTreeNode* node = doc().m_pHead; node; node = node->m_pNext)
            if (node->m_strName == name)
                return node;
        return nullptr;
    }

    BenchPrompts m_prompts;
    PaneBench m_bench;
    CTreeNode* m_top = nullptr;
    CTreeNode* m_before = nullptr;
    CTreeNode* m_after = nullptr;
    CTreeNode* m_inside = nullptr;
};

// A command: what it needs once, and the command itself, which returns the time of the
// part that is the command (a dialog's own opening is not).
struct TreeCommand {
    const char* name;
    // Where the command needs the current node, which it makes current itself ("top": the
    // subtree's top it works on, "outside": "Before" to attach under); null: anywhere.
    const char* ownCurrent;
    std::function<void(Notebook&)> prepare;
    std::function<Timing(Notebook&)> run;
    bool sorts = false;
};

Timing RunCommand(Notebook& book, int id)
{
    book.GoTo(book.top());
    return book.Timed([&] { book.pane().runCommand(id); });
}

Timing Drop(Notebook& book)
{
    TreeModel& tree = book.tree();
    const HTREEITEM target = tree.GetChildItem(nullptr, tree.GetChildCount(nullptr) - 1);
    return book.Timed([&] {
        const std::unique_ptr<QMimeData> data(tree.mimeData({tree.indexOf(book.top()->m_hItem)}));
        tree.dropMimeData(data.get(), Qt::MoveAction, -1, 0, tree.indexOf(target));
    });
}

// The nodes below the subtree's top, hidden by deleting the top, are one group; the
// dialog's button attaches it under "Before" or removes it.
void HideSubtree(Notebook& book)
{
    book.Run(ID_NODE_DELETE);
}

Timing HiddenGroupButton(Notebook& book, bool attach)
{
    if (attach)
        book.GoTo(book.before());
    Timing timing;
    book.prompts().onDialog = [&](QDialog& dialog) {
        auto& hidden = dynamic_cast<HiddenNodesDialog&>(dialog);
        hidden.setCurrentGroup(0);
        QPushButton* button = attach ? hidden.attachButton() : hidden.removeButton();
        timing = Notebook::Timed([button] { button->click(); }, *book.pane().viewport());
        return QDialog::Rejected;
    };
    book.pane().runCommand(ID_NODE_HIDDEN);
    book.prompts().onDialog = nullptr;
    book.Paint();
    return timing;
}

const std::vector<TreeCommand>& Commands()
{
    static const std::vector<TreeCommand> commands = {
        {"NewNode", nullptr,
         [](Notebook& book) {
             const QString path = FromCodePage(FullPath(*book.top()));
             book.prompts().onDialog = [path](QDialog& dialog) {
                 auto& newNode = dynamic_cast<CNewNode&>(dialog);
                 newNode.setNodeName(QStringLiteral("new"));
                 newNode.setNodePath(path);
                 newNode.OnOK();
                 return newNode.result();
             };
         },
         [](Notebook& book) { return book.Timed([&] { book.pane().runCommand(ID_NODE_NEW); }); }},
        {"RenameTop", "top",
         [](Notebook& book) {
             book.prompts().onDialog = [](QDialog& dialog) {
                 auto& nodeSet = dynamic_cast<CNodeSet&>(dialog);
                 nodeSet.setNodeName(QStringLiteral("renamed"));
                 nodeSet.OnOK();
                 return nodeSet.result();
             };
         },
         [](Notebook& book) { return RunCommand(book, ID_NODE_SET); }},
        {"Delete", "top", {}, [](Notebook& book) { return RunCommand(book, ID_NODE_DELETE); }},
        {"MoveUp", "top", {}, [](Notebook& book) { return RunCommand(book, ID_NODE_MOVE_UP); }},
        {"MoveDown", "top", {}, [](Notebook& book) { return RunCommand(book, ID_NODE_MOVE_DOWN); }},
        {"Demote", "top", {}, [](Notebook& book) { return RunCommand(book, ID_NODE_DEMOTE); }},
        {"Promote", "top", {}, [](Notebook& book) { return RunCommand(book, ID_NODE_PROMOTE); }},
        {"Drop", nullptr, {}, Drop},
        {"AttachHidden", "outside", HideSubtree,
         [](Notebook& book) { return HiddenGroupButton(book, true); }},
        {"RemoveHidden", nullptr, HideSubtree,
         [](Notebook& book) { return HiddenGroupButton(book, false); }},
        // The parts' names ("Part 0", "Part 1", ..., "Part 10", ...) are in neither order.
        {"SortByName",
         "top",
         {},
         [](Notebook& book) { return RunCommand(book, ID_NODE_SORT_BY_NAME); },
         true},
        {"SortByCode",
         "top",
         {},
         [](Notebook& book) { return RunCommand(book, ID_NODE_SORT_BY_CODE); },
         true},
    };
    return commands;
}

enum class Step { Command, Undo, Redo };
enum class Where { Outside, Inside };

// One step timed round after round, the state put back untimed in between; the current
// node is placed before each timed step.
void Rounds(benchmark::State& state, const SubtreeShape& shape, const TreeCommand& command,
            Step step, Where where)
{
    Notebook book(shape);
    if (command.prepare)
        command.prepare(book);
    const auto place = [&] {
        if (step != Step::Command || !command.ownCurrent)
            book.GoTo(where == Where::Inside ? book.inside() : book.after());
    };
    const auto undo = [&] { book.Run(ID_EDIT_UNDO); };
    if (step == Step::Redo) {
        command.run(book);
        undo();
    }
    double cpuSeconds = 0;
    for (auto _ : state) {
        Timing timing;
        switch (step) {
        case Step::Command:
            place();
            timing = command.run(book);
            break;
        case Step::Undo:
            command.run(book);
            place();
            timing = book.Timed([&] { book.pane().runCommand(ID_EDIT_UNDO); });
            break;
        case Step::Redo:
            place();
            timing = book.Timed([&] { book.pane().runCommand(ID_EDIT_REDO); });
            break;
        }
        const TreeHistory& history = book.pane().history();
        if (step == Step::Undo ? !history.CanRedo() : !history.CanUndo()) {
            state.SkipWithError("the step changed nothing");
            break;
        }
        state.SetIterationTime(timing.wall);
        cpuSeconds += timing.cpu;
        if (step != Step::Undo)
            undo();
    }
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// Name/step/subtree/current, e.g. "AttachHidden/undo/50k/inside".
const bool kRegistered = [] {
    for (const SubtreeShape& shape : kSubtrees) {
        for (const TreeCommand& command : Commands()) {
            if (command.sorts ? !shape.sorts : !shape.others)
                continue;
            for (const Step step : {Step::Command, Step::Undo, Step::Redo}) {
                for (const Where where : {Where::Outside, Where::Inside}) {
                    const bool fixed = step == Step::Command && command.ownCurrent;
                    if (fixed && where == Where::Inside)
                        continue;
                    const char* stepName = step == Step::Command ? "do"
                                           : step == Step::Undo  ? "undo"
                                                                 : "redo";
                    const char* whereName = fixed                    ? command.ownCurrent
                                            : where == Where::Inside ? "inside"
                                                                     : "outside";
                    const std::string name = std::string(command.name) + '/' + stepName + '/' +
                                             shape.label + '/' + whereName;
                    benchmark::RegisterBenchmark(
                        name.c_str(),
                        [&shape, &command, step, where](benchmark::State& state) {
                            Rounds(state, shape, command, step, where);
                        })
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(shape.rounds)
                        ->Repetitions(5)
                        ->ReportAggregatesOnly(true);
                }
            }
        }
    }
    return true;
}();

} // namespace
