// The history of versions: keeping a version of a 60 KB note and of a large index (beside
// the save's own atomic write), the room 1,000 saves take, listing 1,000 versions,
// reading one back, and thinning. Figures in bench/RESULTS.md.
#include "NotebookGenerator.h"
#include "core/TempFolder.h"
#include "files/FileIo.h"
#include "history/History.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;

// Times the keeping, listing, reading and thinning of versions on generated note and index
// contents held in temporary folders. Two histories of 1,001 versions, one of an index and one of
// a note, are built on first use and then shared by the benchmarks that report, list, read or thin
// them. The other benchmarks make a database or file of their own. Changed contents are made with
// the clock stopped or before it starts, so the timings cover the storage work rather than the
// generator.
constexpr std::size_t kNoteSize = 60 * 1024;
constexpr int kSaves = 1000;

std::uint64_t DatabaseBytes(const fs::path& database)
{
    // The overload taking an error code does not throw when there is no log file. It then returns
    // the largest value of its type, which would wrap the sum, so a failure counts as 0.
    std::error_code missing;
    const std::uintmax_t wal = fs::file_size(database.native() + "-wal", missing);
    return fs::file_size(database) + (missing ? 0 : wal);
}

// Keep hands its failure back as a value. Throwing here stops a failed keep from being timed as if
// it had worked.
void Check(const std::optional<HistoryError>& failure)
{
    if (failure)
        throw std::runtime_error(failure->what());
}

// The note with one of its lines, the edit-th, written anew.
std::string NoteWithLineChanged(const std::string& note, std::size_t edit)
{
    const std::size_t lines = static_cast<std::size_t>(std::count(note.begin(), note.end(), '\n'));
    std::size_t start = 0;
    for (std::size_t line = (edit * 7919) % lines; line > 0; --line)
        start = note.find('\n', start) + 1;
    const std::size_t end = note.find('\n', start);
    // The old line is cut up to its line feed, which stays in the tail. The carriage return is
    // therefore written again here, so that the new line ends in both.
    return note.substr(0, start) + "edit " + std::to_string(edit) + " of this line\r" +
           note.substr(end);
}

// A generated index whose nodes with ten children are renamed in turn, as the tree's
// 更改 renames a node and every node below it follows.
class RenamedIndex {
public:
    explicit RenamedIndex(std::size_t nodes) : m_nodes(GenerateNotebook({.nodes = nodes}))
    {
        // Counts nodes by their parent's full path, so looking up a node's own full path gives its
        // number of direct children, 0 for a leaf.
        std::unordered_map<std::string, int> children;
        for (const GeneratedNode& node : m_nodes)
            ++children[node.path];
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (children[FullPath(m_nodes[i])] == 10)
                m_parents.push_back(i);
        }
        // RenameNext takes a remainder by the size of this list, so it must not be empty.
        if (m_parents.empty())
            throw std::runtime_error("no node with ten children");
    }

    std::string Bytes() const { return NotebookIndexBytes(m_nodes); }

    void RenameNext()
    {
        // The counter picks the parent before it goes up and the suffix after: the first call
        // takes parent 0 and appends "~1". Renames add up, and once the list is used up the first
        // parent gets a second suffix.
        GeneratedNode& node = m_nodes[m_parents[m_renames++ % m_parents.size()]];
        const std::string before = FullPath(node);
        node.name += "~" + std::to_string(m_renames);
        const std::string after = FullPath(node);
        for (GeneratedNode& below : m_nodes) {
            // The slash keeps siblings that share a prefix apart. When "/a/b" becomes "/a/b~1",
            // the path "/a/b/c" turns into "/a/b~1/c", while "/a/bc" stays as it is.
            if (below.path == before || below.path.starts_with(before + "/"))
                below.path = after + below.path.substr(before.size());
        }
    }

private:
    static std::string FullPath(const GeneratedNode& node) { return node.path + "/" + node.name; }

    std::vector<GeneratedNode> m_nodes;
    std::vector<std::size_t> m_parents;
    std::size_t m_renames = 0;
};

// A history of 1,000 saves of one file, made once and kept for the listing and
// reading benchmarks.
struct SavedHistory {
    // Must stay the first member: the two paths below are initialised from it.
    TempFolder folder;
    fs::path database = folder / "history.sqlite";
    fs::path file = folder / "kept";
    std::uint64_t firstBytes = 0; // the database after the first version
    std::uint64_t growth = 0;     // what the 1,000 saves after it added
    double seconds = 0;           // the 1,000 keeps
};

template <typename NextContent>
void Save1000Times(SavedHistory& saved, const std::string& first, NextContent next)
{
    {
        // The block closes this History before the size is read, and leaves the first version out
        // of the timed seconds.
        History history(saved.database);
        Check(history.Keep(saved.file, first));
    }
    saved.firstBytes = DatabaseBytes(saved.database);
    History history(saved.database);
    for (int save = 1; save <= kSaves; ++save) {
        // Made before the clock starts, so generating the content is not counted as keeping it.
        const std::string bytes = next(save);
        const auto start = std::chrono::steady_clock::now();
        Check(history.Keep(saved.file, bytes));
        saved.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

const SavedHistory& IndexHistory()
{
    static SavedHistory saved;
    // The summed seconds double as the mark that the history is already made; later calls return
    // it as it stands.
    if (saved.seconds == 0) {
        RenamedIndex index(100000);
        Save1000Times(saved, index.Bytes(), [&](int) {
            index.RenameNext();
            return index.Bytes();
        });
        // Read after Save1000Times has returned, when its History is closed, as it was for
        // firstBytes.
        saved.growth = DatabaseBytes(saved.database) - saved.firstBytes;
    }
    return saved;
}

const SavedHistory& NoteHistory()
{
    static SavedHistory saved;
    if (saved.seconds == 0) {
        const std::string note = GeneratedNoteText(1, kNoteSize);
        // Each edit starts from the original note, so successive versions usually differ in two
        // lines: the earlier edit is undone and a new one made.
        Save1000Times(saved, note, [&](int save) { return NoteWithLineChanged(note, save); });
        saved.growth = DatabaseBytes(saved.database) - saved.firstBytes;
    }
    return saved;
}

void ReportSaves(benchmark::State& state, const SavedHistory& saved)
{
    // The loop only gives the framework an iteration to run; its time means nothing. The results
    // are the counters, where 5 seconds over 1,000 saves would show as 5 ms.
    for (auto _ : state)
        benchmark::DoNotOptimize(saved.growth);
    state.counters["first_MB"] = double(saved.firstBytes) / 1e6;
    state.counters["growth_MB"] = double(saved.growth) / 1e6;
    state.counters["keep_ms"] = saved.seconds * 1000 / kSaves;
}

void BM_KeepNoteAfterALineChanged(benchmark::State& state)
{
    TempFolder folder;
    History history(folder / "history.sqlite");
    const std::string note = GeneratedNoteText(1, kNoteSize);
    // Kept before the loop, so that each timed keep has an earlier version before it.
    Check(history.Keep(folder / "note.dat", note));
    std::size_t edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = NoteWithLineChanged(note, ++edit);
        state.ResumeTiming();
        Check(history.Keep(folder / "note.dat", text));
    }
}
BENCHMARK(BM_KeepNoteAfterALineChanged)->Unit(benchmark::kMillisecond);

// The save itself, for the share keeping adds to it.
void BM_SaveIndex(benchmark::State& state)
{
    TempFolder folder;
    const std::string bytes = RenamedIndex(static_cast<std::size_t>(state.range(0))).Bytes();
    for (auto _ : state)
        WriteFileAtomically(folder / "index.nid", bytes);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_SaveIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KeepIndexFirstVersion(benchmark::State& state)
{
    const std::string bytes = RenamedIndex(static_cast<std::size_t>(state.range(0))).Bytes();
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder each round makes every keep a first version. It is held by pointer so that
        // it can be removed while the clock is stopped.
        auto folder = std::make_unique<TempFolder>();
        {
            History history(*folder / "history.sqlite");
            state.ResumeTiming();
            Check(history.Keep(*folder / "index.nid", bytes));
            // Stops the clock before the block ends, so closing the History is not timed. It is
            // closed before the database is measured and its folder removed.
            state.PauseTiming();
        }
        state.counters["database_MB"] = double(DatabaseBytes(*folder / "history.sqlite")) / 1e6;
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepIndexFirstVersion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KeepIndexAfterRename(benchmark::State& state)
{
    TempFolder folder;
    History history(folder / "history.sqlite");
    RenamedIndex index(static_cast<std::size_t>(state.range(0)));
    Check(history.Keep(folder / "index.nid", index.Bytes()));
    for (auto _ : state) {
        state.PauseTiming();
        index.RenameNext();
        const std::string bytes = index.Bytes();
        state.ResumeTiming();
        Check(history.Keep(folder / "index.nid", bytes));
    }
}
BENCHMARK(BM_KeepIndexAfterRename)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_1000IndexSaves(benchmark::State& state)
{
    ReportSaves(state, IndexHistory());
}
// One iteration is enough, since the saves are made before the loop and their figures are stored.
BENCHMARK(BM_1000IndexSaves)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_1000NoteSaves(benchmark::State& state)
{
    ReportSaves(state, NoteHistory());
}
BENCHMARK(BM_1000NoteSaves)->Iterations(1)->Unit(benchmark::kMillisecond);

// As a window would list them: the database opened, then the versions listed.
void ListVersions(benchmark::State& state, const SavedHistory& saved)
{
    for (auto _ : state) {
        // Opened inside the loop, so each timing includes opening the database.
        History history(saved.database);
        const std::vector<HistoryVersion> versions = history.Versions(saved.file);
        if (versions.size() != kSaves + 1)
            state.SkipWithError("not every version is listed");
    }
}

void BM_ListIndexVersions(benchmark::State& state)
{
    ListVersions(state, IndexHistory());
}
BENCHMARK(BM_ListIndexVersions)->Unit(benchmark::kMillisecond);

void BM_ListNoteVersions(benchmark::State& state)
{
    ListVersions(state, NoteHistory());
}
BENCHMARK(BM_ListNoteVersions)->Unit(benchmark::kMillisecond);

// Each time another of the 1,001 versions of the 100k-node index.
void BM_ReadIndexVersion(benchmark::State& state)
{
    const SavedHistory& saved = IndexHistory();
    History history(saved.database);
    const std::vector<HistoryVersion> versions = history.Versions(saved.file);
    std::size_t next = 0;
    for (auto _ : state) {
        // The step shares no factor with 1,001, so every version is read once before one repeats:
        // 0, 389, 778, then 166.
        const HistoryVersion& version = versions[(next++ * 389) % versions.size()];
        if (history.Read(version.id).size() != version.size)
            state.SkipWithError("a version read back short");
    }
}
BENCHMARK(BM_ReadIndexVersion)->Unit(benchmark::kMillisecond);

// The whole history looked through, nothing to remove: what a thinning costs at least.
void BM_ThinIndexHistory(benchmark::State& state)
{
    // This is the same database the listing and reading benchmarks use, and the listing expects
    // all 1,001 versions. A thinning that removed some would change what they measure.
    const SavedHistory& saved = IndexHistory();
    History history(saved.database);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.Thin(HistoryNow()));
}
BENCHMARK(BM_ThinIndexHistory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
