// Merging the index on Save when another window or computer changed it: two versions of
// a generated 100k-node notebook that differ from their base in 1,000 nodes (half on
// each side: additions, renames, removals and moves, some of them onto the same nodes).
#include "BenchSupport.h"
#include "core/TempFolder.h"
#include "history/History.h"
#include "index/IndexFile.h"
#include "merge/ConflictCopyMerge.h"
#include "merge/IndexMerge.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// A node is a leaf when the next one is not below it: the generator writes a parent's
// subtree right after it.
bool IsLeaf(const std::vector<GeneratedNode>& nodes, std::size_t i)
{
    if (i + 1 == nodes.size())
        return true;
    const std::string fullPath = nodes[i].path + "/" + nodes[i].name;
    return !nodes[i + 1].path.starts_with(fullPath);
}

// edits changes to leaves and additions below random nodes, all named with tag.
std::vector<GeneratedNode> Edited(std::vector<GeneratedNode> nodes, std::uint32_t seed,
                                  const std::string& tag, int edits)
{
    std::mt19937 random(seed);
    for (int i = 0; i < edits; ++i) {
        std::size_t at = random() % nodes.size();
        while (!IsLeaf(nodes, at))
            at = (at + 1) % nodes.size();
        const std::string fresh = tag + std::to_string(i);
        switch (i % 4) {
        case 0: {
            const GeneratedNode& parent = nodes[at];
            GeneratedNode added{parent.path + "/" + parent.name, fresh,
                                "NoteDAT/" + fresh + ".dat"};
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at) + 1, added);
            break;
        }
        case 1:
            nodes[at].name = fresh;
            break;
        case 2:
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default: // to the top level, at the end
            GeneratedNode moved = nodes[at];
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
            moved.path.clear();
            moved.name = fresh;
            nodes.push_back(moved);
        }
    }
    return nodes;
}

void BM_MergeIndexes(benchmark::State& state)
{
    const std::vector<GeneratedNode> base = GenerateNotebook({.nodes = 100000});
    const std::string baseBytes = NotebookIndexBytes(base);
    const std::string theirsBytes = NotebookIndexBytes(Edited(base, 2, "t", 500));
    DocumentState ours;
    LoadIndex(ours, NotebookIndexBytes(Edited(base, 3, "o", 500)));
    std::size_t conflicts = 0;
    for (auto _ : state) {
        MergeResult result = MergeIndexes(baseBytes, theirsBytes, ours, "conflict");
        conflicts = result.conflicts.size();
        benchmark::DoNotOptimize(result.index.data());
    }
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

// A conflict copy of the same index merged as the menu command does: the common version
// looked for among the 20 newest kept versions (read from the history), then the merge.
void BM_MergeConflictCopy(benchmark::State& state)
{
    const std::vector<GeneratedNode> base = GenerateNotebook({.nodes = 100000});
    TempFolder folder;
    const std::filesystem::path index = folder / "index.nid";
    History history(folder / "history.sqlite");
    const HistoryTime start = HistoryNow();
    std::vector<GeneratedNode> kept = base;
    // Older versions first, then the base, then saves here after it.
    for (int i = 0; i < 20; ++i) {
        if (i == 10)
            kept = base;
        else
            kept = Edited(kept, 10 + static_cast<std::uint32_t>(i), "k" + std::to_string(i), 5);
        if (history.Keep(index, NotebookIndexBytes(kept), start + std::chrono::seconds(i)))
            state.SkipWithError("cannot keep a version");
    }
    const std::string copy = NotebookIndexBytes(Edited(base, 2, "t", 500));
    DocumentState ours;
    LoadIndex(ours, NotebookIndexBytes(Edited(kept, 3, "o", 500)));
    for (auto _ : state) {
        MergeResult result =
            MergeConflictCopy(copy, KeptVersions(history, index, 20), ours, "conflict");
        benchmark::DoNotOptimize(result.index.data());
    }
}

} // namespace

BENCHMARK(BM_MergeIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeConflictCopy)->Unit(benchmark::kMillisecond);
