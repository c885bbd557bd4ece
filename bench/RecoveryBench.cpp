// What keeping unsaved work costs the window's thread, per write of the recovery file:
// with a note of the largest size the editor shows being typed into, and with a
// changed tree of a million nodes. The writer's own thread is timed beside it.
#include "BenchPrompts.h"
#include "IndexDocumentManager.h"
#include "NotebookGenerator.h"
#include "PaneBench.h"
#include "index/IndexFile.h"
#include "notes/NoteStorage.h"
#include "recovery/RecoveryKeeper.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One keystroke's change (untimed), then the write handed to the writer (timed), then
// the writer's work waited for (timed apart).
template <typename Change>
void TimeKeeping(benchmark::State& state, PaneBench& panes, Prompts& prompts, Change change)
{
    QTemporaryDir stateHome;
    IndexDocumentManager documents(panes.doc(), prompts);
    RecoveryKeeper keeper(panes.doc(), documents, RecoveryFolder(stateHome.path().toStdString()));
    double writerSeconds = 0;
    double writerCpuSeconds = 0; // the process's, while this thread only waits
    for (auto _ : state) {
        state.PauseTiming();
        change();
        state.ResumeTiming();
        keeper.keep();
        state.PauseTiming();
        QElapsedTimer writer;
        writer.start();
        const double cpuBefore = ProcessCpuSeconds();
        keeper.flush();
        writerCpuSeconds += ProcessCpuSeconds() - cpuBefore;
        writerSeconds += static_cast<double>(writer.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
    }
    const auto perWrite = [&state](double seconds) {
        return benchmark::Counter(seconds * 1000 / static_cast<double>(state.iterations()));
    };
    state.counters["writer_ms"] = perWrite(writerSeconds);
    state.counters["writer_cpu_ms"] = perWrite(writerCpuSeconds);
}

void BM_KeepTypedNote(benchmark::State& state)
{
    BenchPrompts prompts;
    PaneBench panes(prompts);
    const std::string note = GeneratedNoteText(1, kNoteLimit);
    panes.WriteNote("NoteDAT/AAAAAAAA.dat", note);
    LoadIndex(panes.doc(), "\tTop\tNoteDAT/AAAAAAAA.dat\r\n");
    panes.Show();
    auto* editor = static_cast<CPlumaroView*>(panes.doc().Editor());
    TimeKeeping(state, panes, prompts,
                [editor] { editor->textCursor().insertText(QStringLiteral("字")); });
    state.counters["note_bytes"] = static_cast<double>(note.size());
}
BENCHMARK(BM_KeepTypedNote)->Unit(benchmark::kMillisecond);

void BM_KeepChangedTree(benchmark::State& state)
{
    BenchPrompts prompts;
    PaneBench panes(prompts);
    NotebookOptions options;
    options.nodes = static_cast<std::size_t>(state.range(0));
    LoadIndex(panes.doc(), NotebookIndexBytes(GenerateNotebook(options)));
    CTreeNode* renamed = panes.doc().m_pHead->m_pNext;
    int renames = 0;
    TimeKeeping(state, panes, prompts, [&] {
        renamed->m_strName = "renamed " + std::to_string(++renames);
        panes.doc().m_bTreeModified = true;
    });
}
BENCHMARK(BM_KeepChangedTree)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
