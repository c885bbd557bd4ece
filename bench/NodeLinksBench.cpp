// Node links on a generated notebook of 100,000 nodes (a note for every third node):
// the completer's offers while a link is typed (gathering the full paths, done once
// after each change of the tree, and choosing the offers, done at every key), the
// backlinks search once the notes have been read, and rewriting the links of the 1,000
// notes that link to a node after it was renamed, each note saved atomically.
#include "BenchSupport.h"
#include "find/NotebookFind.h"
#include "index/IndexFile.h"
#include "links/LinkRewrite.h"
#include "links/LinkingNotes.h"
#include "links/NodeLinks.h"
#include "links/NodePathTable.h"
#include "notes/NoteStorage.h"
#include "tree/TreeBuilder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNodes = 100000;
constexpr std::size_t kLinkingNotes = 1000;

fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// The notebook with its notes in a temporary home folder, removed at exit. The first
// kLinkingNotes notes link to the target node.
class LinkedNotebook {
public:
    LinkedNotebook()
    {
        m_home = MakeTemporaryHome("plumaro-links");
        LoadIndex(doc, IndexOf(kNodes));
        doc.m_strHome = m_home;
        CountingTreeControl control;
        BuildTree(doc, control);
        target = FullPath(*doc.m_pHead->m_pNext->m_pNext);
        std::size_t number = 0;
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            if (node->m_strFile.empty())
                continue;
            std::string text = GeneratedNoteText(number, 1000);
            if (number < kLinkingNotes) {
                text +=
                    "see " + NodeLinkText(target) + " and " + NodeLinkText(target + "/x") + "\r\n";
                linking.push_back(node->m_strFile.str());
            }
            std::ofstream(m_home + node->m_strFile.str(), std::ios::binary) << text;
            ++number;
        }
    }
    ~LinkedNotebook() { fs::remove_all(m_home); }
    LinkedNotebook(const LinkedNotebook&) = delete;
    LinkedNotebook& operator=(const LinkedNotebook&) = delete;

    DocumentState doc;
    std::string target;
    std::vector<std::string> linking;

private:
    std::string m_home;
};

LinkedNotebook& Notebook()
{
    static LinkedNotebook notebook;
    return notebook;
}

void BM_CompleterGathersThePaths(benchmark::State& state)
{
    const DocumentState& doc = Notebook().doc;
    for (auto _ : state) {
        NodePathTable table(doc.m_pHead);
        benchmark::DoNotOptimize(table.Size());
    }
}
BENCHMARK(BM_CompleterGathersThePaths)->Unit(benchmark::kMillisecond);

void BM_CompleterOffers(benchmark::State& state, std::string typed)
{
    const NodePathTable table(Notebook().doc.m_pHead);
    const FindPattern pattern = *FindPattern::Make(typed, false);
    std::size_t offered = 0;
    for (auto _ : state) {
        offered = table.Holding(pattern, 50).size();
        benchmark::DoNotOptimize(offered);
    }
    state.counters["offered"] = static_cast<double>(offered);
}
// "会" (the code page's bytes), a Latin pair, and what no node holds: every path looked at.
BENCHMARK_CAPTURE(BM_CompleterOffers, chinese, std::string("\xBB\xE1"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompleterOffers, latin, std::string("ab"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompleterOffers, none, std::string("zzzzq"))->Unit(benchmark::kMillisecond);

void BM_BacklinksOnceNotesAreRead(benchmark::State& state)
{
    LinkedNotebook& notebook = Notebook();
    const FindSnapshot snapshot(notebook.doc);
    const FindRequest request{*FindPattern::Make(NodeLinkText(notebook.target), true),
                              FindScope::Notes, std::nullopt};
    FindEngine engine(Identity);
    const auto ignore = [](std::vector<FindHit>&&) {};
    engine.Run(snapshot, request, {}, ignore); // reads the notes
    FindSummary summary;
    for (auto _ : state)
        summary = engine.Run(snapshot, request, {}, ignore);
    state.counters["nodes"] = static_cast<double>(summary.nodes);
    state.counters["notes_read"] = static_cast<double>(summary.notesRead);
}
BENCHMARK(BM_BacklinksOnceNotesAreRead)->Unit(benchmark::kMillisecond);

// Finding the notes to rewrite: those that mention the path, found by the find engine
// once it has read the notes, then each of them read again and looked at link by link.
void BM_LinkUpdateFindsTheNotes(benchmark::State& state)
{
    LinkedNotebook& notebook = Notebook();
    const NoteStorage storage(notebook.doc, Identity);
    const FindSnapshot snapshot(notebook.doc);
    FindEngine engine(Identity);
    const FullPathMap renamed(notebook.target, notebook.target + "-renamed");
    NotesMentioning(engine, snapshot, renamed, {}); // reads the notes
    LinkingNotes found;
    for (auto _ : state)
        found = FindLinkingNotes(NotesMentioning(engine, snapshot, renamed, {}), storage, renamed);
    state.counters["linking"] = static_cast<double>(found.notes.size());
}
BENCHMARK(BM_LinkUpdateFindsTheNotes)->Unit(benchmark::kMillisecond);

// Each round renames the target there and back: every note is read, rewritten and
// saved once per round.
void BM_LinkUpdateOf1000Notes(benchmark::State& state)
{
    LinkedNotebook& notebook = Notebook();
    const NoteStorage storage(notebook.doc, Identity);
    // Where the last round left the links, whichever run it was in.
    static std::string from = notebook.target;
    static std::string to = notebook.target + "-renamed";
    std::size_t links = 0;
    for (auto _ : state) {
        links = 0;
        const FullPathMap renamed(from, to);
        for (const std::string& file : notebook.linking) {
            const RewrittenNote note = RewriteLinks(storage.Read(file), renamed);
            storage.Write(file, note.bytes);
            links += note.links;
        }
        std::swap(from, to);
    }
    state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_LinkUpdateOf1000Notes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
