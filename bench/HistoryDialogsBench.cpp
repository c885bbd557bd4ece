// The history dialogs as the window runs them: listing 1,000 versions of a note (the
// database read by a History object of the dialog's own, the rows filled, the list
// painted), and restoring a version of a 100k-node index (the version read, put in place
// of the tree, the tree pane painted) with the undo that takes it back; and comparing a
// version with the tree, as the tree dialog's scan does for each. Runs offscreen.
#include "BenchPrompts.h"
#include "NotebookGenerator.h"
#include "PaneBench.h"
#include "Resource.h"
#include "core/TempFolder.h"
#include "history/History.h"
#include "history/VersionsDialog.h"
#include "index/IndexFile.h"
#include "merge/ListComparison.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVersions = 1000;
constexpr std::size_t kNodes = 100'000;
constexpr int kTreeVersions = 5;

void Check(const std::optional<HistoryError>& failure)
{
    if (failure)
        throw std::runtime_error(failure->what());
}

HistoryTime MinutesAgo(int minutes)
{
    return HistoryNow() - std::chrono::minutes(minutes);
}

void BM_ListNoteVersions(benchmark::State& state)
{
    TempFolder folder;
    const std::filesystem::path database = folder / "history.sqlite";
    const std::filesystem::path note = folder / "note.dat";
    {
        History history(database);
        const std::string text = GeneratedNoteText(1, 2000);
        for (int version = 0; version < kVersions; ++version)
            Check(history.Keep(note, text + std::to_string(version),
                               MinutesAgo(kVersions - version)));
    }
    for (auto _ : state) {
        History history(database);
        const std::vector<HistoryVersion> versions = history.Versions(note);
        VersionsDialog dialog(QStringLiteral("节点的历史版本"),
                              {QStringLiteral("大小"), QStringLiteral("第一处不同")});
        dialog.setVersions(versions);
        for (std::size_t row = 0; row < versions.size(); ++row)
            dialog.setCells(static_cast<int>(row),
                            {QStringLiteral("%1 字节").arg(versions[row].size)});
        dialog.show();
        dialog.list()->viewport()->repaint();
        if (versions.size() != kVersions)
            state.SkipWithError("versions missing");
    }
}
BENCHMARK(BM_ListNoteVersions)->Unit(benchmark::kMillisecond);

// The generated index, with fifty nodes renamed and some at the end gone in each version.
std::string IndexVersion(const std::vector<GeneratedNode>& nodes, int version)
{
    std::vector<GeneratedNode> changed(nodes.begin(), nodes.end() - version * 10);
    for (std::size_t i = 0; i < 50; ++i)
        changed[static_cast<std::size_t>(version) * 1000 + i].name += "~" + std::to_string(version);
    return NotebookIndexBytes(changed);
}

void BM_RestoreTreeVersion(benchmark::State& state)
{
    TempFolder folder;
    const std::filesystem::path database = folder / "history.sqlite";
    const std::filesystem::path index = folder / "notes.nid";
    const std::vector<GeneratedNode> nodes = GenerateNotebook({.nodes = kNodes});
    std::vector<VersionId> ids;
    {
        History history(database);
        for (int version = 1; version <= kTreeVersions; ++version)
            Check(history.Keep(index, IndexVersion(nodes, version), MinutesAgo(60 - version)));
        for (const HistoryVersion& version : history.Versions(index))
            ids.push_back(version.id);
    }
    BenchPrompts prompts;
    PaneBench bench(prompts);
    LoadIndex(bench.doc(), NotebookIndexBytes(nodes));
    bench.Show();
    History history(database);
    double undoSeconds = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        const std::string bytes = history.Read(ids[round++ % ids.size()]);
        if (!bench.pane().ReplaceTree(bytes))
            state.SkipWithError("not restored");
        bench.Paint();
        state.PauseTiming();
        const Clock::time_point start = Clock::now();
        bench.pane().runCommand(ID_EDIT_UNDO);
        bench.Paint();
        undoSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undoSeconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RestoreTreeVersion)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the tree dialog's scan does for each version, off the window's thread: the version
// loaded and compared with the tree now (reading it is timed in bench_history).
void BM_CompareTreeVersion(benchmark::State& state)
{
    const std::vector<GeneratedNode> nodes = GenerateNotebook({.nodes = kNodes});
    DocumentState now;
    LoadIndex(now, NotebookIndexBytes(nodes));
    const std::string bytes = IndexVersion(nodes, 3);
    ListDifference difference;
    for (auto _ : state) {
        DocumentState version;
        LoadIndex(version, bytes);
        difference = CompareLists(version, now);
    }
    state.counters["added"] = static_cast<double>(difference.added);
    state.counters["removed"] = static_cast<double>(difference.removed);
    state.counters["renamed"] = static_cast<double>(difference.renamed);
}
BENCHMARK(BM_CompareTreeVersion)->Unit(benchmark::kMillisecond);

} // namespace
