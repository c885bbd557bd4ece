// Opening a notebook: reading the index and building the tree, for 10k to 1M nodes.
// The per_node counter is the time per node; it must stay flat as the notebook grows.
//
// BM_OpenNotebook measures what the user waits for when the program starts with a
// notebook: each run happens in a fresh child process, whose memory comes new from the
// system. The other benchmarks run in this process and reuse the memory of the run
// before, as reopening a notebook does.
#include "BenchSupport.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::size_t NodesOf(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

void CountPerNode(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

double ProcessSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Loads and builds in a child process and returns the processor time it took there,
// the kernel's share (fresh pages) included; negative when the child failed.
double OpenInFreshProcess(const std::string& bytes)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const double start = ProcessSeconds();
        DocumentState doc;
        LoadIndex(doc, bytes);
        CountingTreeControl control;
        BuildTree(doc, control);
        const double seconds = ProcessSeconds() - start;
        const bool sent = ::write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
        ::_exit(sent ? 0 : 1); // the process ends without freeing the nodes
    }
    ::close(pipeEnds[1]);
    double seconds = -1;
    if (child < 0 || ::read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return seconds;
}

void BM_OpenNotebook(benchmark::State& state)
{
    const std::string& bytes = IndexOf(NodesOf(state));
    for (auto _ : state) {
        const double seconds = OpenInFreshProcess(bytes);
        if (seconds < 0) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    CountPerNode(state);
}

void BM_Load(benchmark::State& state)
{
    const std::string& bytes = IndexOf(NodesOf(state));
    DocumentState doc;
    LoadIndex(doc, bytes); // memory of the same size was in use before every run
    for (auto _ : state) {
        state.PauseTiming();
        doc.ClearNodes();
        state.ResumeTiming();
        LoadIndex(doc, bytes);
    }
    CountPerNode(state);
}

void BM_BuildTree(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(NodesOf(state)));
    CountingTreeControl control;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTree(doc, control));
    CountPerNode(state);
}

void BM_LoadAndBuildTree(benchmark::State& state)
{
    const std::string& bytes = IndexOf(NodesOf(state));
    DocumentState doc;
    LoadIndex(doc, bytes);
    CountingTreeControl control;
    for (auto _ : state) {
        state.PauseTiming();
        doc.ClearNodes();
        state.ResumeTiming();
        LoadIndex(doc, bytes);
        benchmark::DoNotOptimize(BuildTree(doc, control));
    }
    CountPerNode(state);
}

void BM_Store(benchmark::State& state)
{
    DocumentState doc;
    LoadIndex(doc, IndexOf(NodesOf(state)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreIndex(doc));
    CountPerNode(state);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t size : {10'000, 100'000, 1'000'000})
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_OpenNotebook)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_LoadAndBuildTree)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_BuildTree)->Apply(Sizes);
BENCHMARK(BM_Store)->Apply(Sizes);
