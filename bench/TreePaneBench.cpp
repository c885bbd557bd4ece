// The tree pane on large notebooks: filling its model through BuildTree, the pane's
// initial update until the tree is painted, and a selection change.
// Peak memory is the process's: run one size at a time (--benchmark_filter=.../100000)
// for a figure per size.
#include "BenchSupport.h"
#include "CodePage.h"
#include "LeftView.h"
#include "PaneBench.h"
#include "PlumaroDoc.h"
#include "ProcessFigures.h"
#include "QtPrompts.h"
#include "TreeModel.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void ReportMemory(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

// BuildTree into the model alone, in one bulk fill.
void BM_FillModel(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(static_cast<std::size_t>(state.range(0))));
    TreeModel model;
    const double before = ResidentMegabytes();
    double filled = before;
    for (auto _ : state) {
        TreeModel::BulkFill fill(model);
        BuildTree(doc, model);
        filled = ResidentMegabytes();
    }
    state.counters["model_MB"] = filled - before;
    ReportMemory(state);
}
BENCHMARK(BM_FillModel)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Open to tree shown: the index read from memory into the list, the panes' initial
// update, and the first paint.
void BM_OpenToTreeShown(benchmark::State& state)
{
    const std::string& bytes = IndexOf(static_cast<std::size_t>(state.range(0)));
    QtPrompts prompts;
    PaneBench bench(prompts);
    for (auto _ : state) {
        LoadIndex(bench.doc(), bytes);
        bench.Show();
    }
    ReportMemory(state);
}
BENCHMARK(BM_OpenToTreeShown)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The pane's part of it alone: emptying and refilling the tree, and painting it.
void BM_PaneInitialUpdate(benchmark::State& state)
{
    QtPrompts prompts;
    PaneBench bench(prompts);
    LoadIndex(bench.doc(), IndexOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        bench.Show();
    ReportMemory(state);
}
BENCHMARK(BM_PaneInitialUpdate)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The last two placed nodes of the list, whose look-up walks the whole list.
std::pair<CTreeNode*, CTreeNode*> LastTwoPlaced(DocumentState& doc)
{
    CTreeNode* last = nullptr;
    CTreeNode* before = nullptr;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (node->m_hItem) {
            before = last;
            last = node;
        }
    }
    return {before, last};
}

// Clicking between two nodes near the end of the list: the road without a question
// (look-up, note shown in the editor) and the repaint of both panes.
void BM_SelectionChange(benchmark::State& state)
{
    QtPrompts prompts;
    PaneBench bench(prompts);
    LoadIndex(bench.doc(), IndexOf(static_cast<std::size_t>(state.range(0))));
    bench.Show();
    auto [first, second] = LastTwoPlaced(bench.doc());
    for (CTreeNode* node : {first, second}) {
        node->m_strFile = node == first ? "NoteDAT/BENCH001.dat" : "NoteDAT/BENCH002.dat";
        std::string note;
        for (int line = 0; line < 100; ++line)
            note += "A line of the note, as a user writes it.\r\n";
        bench.WriteNote(node->m_strFile.str(), note);
    }
    TreeModel& tree = bench.pane().GetTreeCtrl();
    bool toFirst = true;
    for (auto _ : state) {
        tree.Select((toFirst ? first : second)->m_hItem);
        bench.Paint();
        toFirst = !toFirst;
    }
    if (bench.doc().m_pCurrent != (toFirst ? second : first))
        state.SkipWithError("the selection did not reach the document");
    ReportMemory(state);
}
BENCHMARK(BM_SelectionChange)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The walk the pane saves by remembering each item's node: SelectNodeByItem for the
// last node's item.
void BM_SelectNodeByItem(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(static_cast<std::size_t>(state.range(0))));
    TreeModel model;
    BuildTree(doc, model);
    const HTREEITEM last = LastTwoPlaced(doc).second->m_hItem;
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SelectNodeByItem(last));
}
BENCHMARK(BM_SelectNodeByItem)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// What a model holding decoded text would pay on every fill: decoding every name.
// The model keeps the code-page bytes and decodes only the rows a view paints.
void BM_DecodeEveryName(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
            benchmark::DoNotOptimize(FromCodePage(node->m_strName));
}
BENCHMARK(BM_DecodeEveryName)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
