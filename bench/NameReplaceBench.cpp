// Replacing names across a 100k-node notebook: 10,000 nodes renamed as one change of the
// tree, as 全部替换 renames them, until the tree pane has painted the result. The renamed
// nodes are every tenth in list order, so that parents and the nodes below them are
// renamed together; one rename in ten clashes with a sibling that has the new name
// already and is refused. The names are put back by undo between rounds, untimed. Runs
// offscreen.
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "PaneBench.h"
#include "Resource.h"
#include "index/IndexFile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNodes = 100'000;
constexpr std::size_t kRenamed = 10'000;

void RenameAsOneChange(benchmark::State& state)
{
    BenchPrompts prompts;
    PaneBench bench(prompts);
    LoadIndex(bench.doc(), IndexOf(kNodes));
    bench.Show();
    std::vector<CLeftView::NodeRename> renames;
    CTreeNode* previous = nullptr;
    std::size_t i = 0;
    for (CTreeNode* node = bench.doc().m_pHead; node && renames.size() < kRenamed;
         previous = node, node = node->m_pNext, ++i) {
        if (i % 10 != 0)
            continue;
        // Onto the name of the node before it, a sibling often enough.
        const bool clash = i % 100 == 0 && previous;
        renames.push_back(
            {node, clash ? previous->m_strName.str() : node->m_strName.str() + " renamed"});
    }
    std::size_t refused = 0;
    for (auto _ : state) {
        bool renamed = false;
        const auto start = std::chrono::steady_clock::now();
        refused = bench.pane().RenameAsOneChange(renames, renamed).size();
        bench.Paint();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!renamed) {
            state.SkipWithError("nothing was renamed");
            break;
        }
        bench.pane().runCommand(ID_EDIT_UNDO);
    }
    state.counters["refused"] = static_cast<double>(refused);
}

BENCHMARK(RenameAsOneChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
