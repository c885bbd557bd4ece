// Replacing across a notebook of 100,000 nodes: 10,000 matches in 3,000 notes, each
// note read, replaced and written atomically through the note save path, and every
// node's name tried. The part of a replace that does not depend on the window: what the
// work thread does. The notes are written all at once, as the find bar's replace writes
// them (one flush for all), and, for comparison, one by one with two flushes each from
// one to many writers. The notes are put back between runs, untimed.
#include "BenchSupport.h"
#include "files/FileIo.h"
#include "files/OpenFileLimit.h"
#include "find/TextReplace.h"
#include "index/DocumentState.h"
#include "notes/NoteRewrites.h"
#include "notes/NoteStorage.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNodes = 100000;
constexpr std::size_t kNotes = 3000;
constexpr std::size_t kMatches = 10000;
const std::string kWord = "plumbago";

// A home folder with kNotes notes of about 2 KB, kMatches matches of kWord among them;
// removed at exit.
class Notebook {
public:
    Notebook() : m_home(MakeTemporaryHome("plumaro-bench"))
    {
        m_doc.m_strHome = m_home;
        for (std::size_t i = 0; i < kNotes; ++i) {
            std::string text = GeneratedNoteText(i, 2000);
            // The first notes take one more, so that the matches add up.
            const std::size_t here = kMatches / kNotes + (i < kMatches % kNotes ? 1 : 0);
            for (std::size_t m = 0; m < here; ++m)
                text += "a " + kWord + " line\r\n";
            m_files.push_back("NoteDAT/R" + std::to_string(i) + ".dat");
            m_texts.push_back(std::move(text));
        }
        PutBack();
        NotebookOptions options;
        options.nodes = kNodes;
        for (GeneratedNode& node : GenerateNotebook(options))
            m_names.push_back(std::move(node.name));
    }
    ~Notebook() { fs::remove_all(m_home); }
    Notebook(const Notebook&) = delete;
    Notebook& operator=(const Notebook&) = delete;

    void PutBack() const
    {
        for (std::size_t i = 0; i < kNotes; ++i)
            WriteFileAtomically(m_home + m_files[i], m_texts[i]);
    }
    const std::string& home() const { return m_home; }
    const std::vector<std::string>& files() const { return m_files; }
    const NoteStorage& storage() const { return m_storage; }
    // Every name tried, as a replace in names and notes tries them.
    std::size_t NameMatches(const FindPattern& pattern) const
    {
        std::size_t matches = 0;
        for (const std::string& name : m_names)
            matches += ReplaceMatches(pattern, name, "x").matches;
        return matches;
    }

private:
    std::string m_home;
    std::vector<std::string> m_files;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_names;
    DocumentState m_doc;
    NoteStorage m_storage{m_doc, [](std::string_view path) { return fs::path(path); }};
};

// One notebook for both benchmarks.
const Notebook& TheNotebook()
{
    static const Notebook notebook;
    return notebook;
}

void BM_ReplaceTenThousandMatchesInThreeThousandNotes(benchmark::State& state)
{
    const Notebook& notebook = TheNotebook();
    const NoteStorage& storage = notebook.storage();
    const std::optional<FindPattern> pattern = FindPattern::Make(kWord, false);
    for (auto _ : state) {
        std::size_t matches = notebook.NameMatches(*pattern);
        std::vector<std::string> oldBytes; // what an undo writes back
        // Each write waits for the disk: several at once let it flush them together.
        std::vector<std::size_t> noteMatches(kNotes);
        oldBytes.resize(kNotes);
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < static_cast<int>(state.range(0)); ++w)
            writers.emplace_back([&] {
                for (std::size_t i = next++; i < kNotes; i = next++) {
                    const std::string& file = notebook.files()[i];
                    oldBytes[i] = storage.Read(file);
                    ReplacedText replaced =
                        ReplaceMatches(*pattern, oldBytes[i], "\xC0\xB6\xBB\xA8");
                    noteMatches[i] = replaced.matches;
                    storage.Write(file, replaced.text);
                }
            });
        for (std::thread& writer : writers)
            writer.join();
        for (const std::size_t here : noteMatches)
            matches += here;
        if (matches != kMatches)
            state.SkipWithError("wrong number of matches");
        benchmark::DoNotOptimize(oldBytes);
        state.PauseTiming();
        notebook.PutBack();
        state.ResumeTiming();
    }
}

void BM_ReplaceTenThousandMatchesInThreeThousandNotesAtOnce(benchmark::State& state)
{
    const Notebook& notebook = TheNotebook();
    const NoteStorage& storage = notebook.storage();
    const std::optional<FindPattern> pattern = FindPattern::Make(kWord, false);
    for (auto _ : state) {
        std::size_t matches = notebook.NameMatches(*pattern);
        std::vector<NoteRewrite> notes;
        for (const std::string& file : notebook.files()) {
            std::string before = storage.Read(file);
            ReplacedText replaced = ReplaceMatches(*pattern, before, "\xC0\xB6\xBB\xA8");
            matches += replaced.matches;
            notes.push_back({file, std::move(before), std::move(replaced.text)});
        }
        const RewritesWritten written = WriteRewrites(storage, std::move(notes));
        if (matches != kMatches || !written.notWritten.empty())
            state.SkipWithError("wrong number of matches, or notes not written");
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        notebook.PutBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceTenThousandMatchesInThreeThousandNotesAtOnce)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK(BM_ReplaceTenThousandMatchesInThreeThousandNotes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->UseRealTime();

} // namespace

// As the program does at start, so that the old notes can be held open.
int main(int argc, char** argv)
{
    RaiseOpenFileLimit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
