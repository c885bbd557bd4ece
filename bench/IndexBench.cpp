// Opening a notebook: reading the index and building the tree, for 10k to 1M nodes.
// The per_node counter is the time per node; it must stay flat as the notebook grows.
#include "IndexFile.h"
#include "NotebookGenerator.h"
#include "TreeBuilder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <malloc.h>
#include <map>

namespace {

// A control that only hands out handles, so the core's own work is what is measured.
class CountingTreeControl : public TreeControl {
public:
    void DeleteAllItems() override { m_items = 0; }
    HTREEITEM InsertItem(const std::string&, HTREEITEM) override
    {
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(++m_items));
    }

private:
    std::uintptr_t m_items = 0;
};

const std::string& IndexOf(std::size_t nodes)
{
    static std::map<std::size_t, std::string> made;
    auto [entry, added] = made.try_emplace(nodes);
    if (added) {
        entry->second = NotebookIndexBytes(GenerateNotebook({.nodes = nodes}));
        malloc_trim(0);
    }
    return entry->second;
}

// Every load starts, as when the program opens a notebook, with memory fresh from the
// system: what the last load freed goes back to it. Otherwise small notebooks would
// reuse their memory while a large one pays for new pages, and the figures per node
// would not compare.
void FreeNodes(DocumentState& doc)
{
    doc.ClearNodes();
    malloc_trim(0);
}

void CountPerNode(benchmark::State& state)
{
    const auto nodes = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Load(benchmark::State& state)
{
    const std::string& bytes = IndexOf(static_cast<std::size_t>(state.range(0)));
    DocumentState doc;
    for (auto _ : state) {
        LoadIndex(doc, bytes);
        state.PauseTiming();
        FreeNodes(doc);
        state.ResumeTiming();
    }
    CountPerNode(state);
}

void BM_BuildTree(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(static_cast<std::size_t>(state.range(0))));
    CountingTreeControl control;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTree(doc, control));
    CountPerNode(state);
}

void BM_LoadAndBuildTree(benchmark::State& state)
{
    const std::string& bytes = IndexOf(static_cast<std::size_t>(state.range(0)));
    DocumentState doc;
    CountingTreeControl control;
    for (auto _ : state) {
        LoadIndex(doc, bytes);
        benchmark::DoNotOptimize(BuildTree(doc, control));
        state.PauseTiming();
        FreeNodes(doc);
        state.ResumeTiming();
    }
    CountPerNode(state);
}

void BM_Store(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreIndex(doc));
    CountPerNode(state);
}

constexpr std::int64_t kSizes[] = {10'000, 100'000, 1'000'000};

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t size : kSizes)
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_BuildTree)->Apply(Sizes);
BENCHMARK(BM_LoadAndBuildTree)->Apply(Sizes);
BENCHMARK(BM_Store)->Apply(Sizes);
