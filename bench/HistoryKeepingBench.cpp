// What keeping versions adds to the window's saves: a note of 60 KB saved as 节点 › 保存
// does it, and the index of a million nodes saved as 树 › 保存 does it, each without a
// history and with one. The keeper's own thread is timed apart: the save does not wait
// for it.
#include "BenchPrompts.h"
#include "IndexDocumentManager.h"
#include "NotebookGenerator.h"
#include "PaneBench.h"
#include "history/HistoryKeeper.h"
#include "index/IndexFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A change (untimed), then the save (timed), then the keeper's work waited for (timed
// apart, as keeper_ms).
template <typename Change, typename Save>
void TimeSaves(benchmark::State& state, HistoryKeeper* keeper, Change change, Save save)
{
    double keeperSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change();
        state.ResumeTiming();
        if (!save())
            state.SkipWithError("the save failed");
        state.PauseTiming();
        QElapsedTimer kept;
        kept.start();
        if (keeper)
            keeper->flush();
        keeperSeconds += static_cast<double>(kept.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
    }
    state.counters["keeper_ms"] =
        benchmark::Counter(keeperSeconds * 1000 / static_cast<double>(state.iterations()));
}

// Arg 1: with a history; 0: without.
std::unique_ptr<HistoryKeeper> KeeperIf(benchmark::State& state, const QTemporaryDir& dataHome)
{
    if (state.range(0) == 0)
        return nullptr;
    return std::make_unique<HistoryKeeper>(dataHome.path().toStdString() + "/history.sqlite");
}

void BM_SaveNote(benchmark::State& state)
{
    BenchPrompts prompts;
    PaneBench panes(prompts);
    QTemporaryDir dataHome;
    const std::unique_ptr<HistoryKeeper> keeper = KeeperIf(state, dataHome);
    if (keeper)
        panes.doc().SetSaveTaker(keeper->saveTaker());
    const std::string note = GeneratedNoteText(1, 60 * 1024);
    panes.WriteNote("NoteDAT/AAAAAAAA.dat", note);
    LoadIndex(panes.doc(), "\tTop\tNoteDAT/AAAAAAAA.dat\r\n");
    panes.Show();
    auto* editor = static_cast<CPlumaroView*>(panes.doc().Editor());
    TimeSaves(
        state, keeper.get(),
        [&] {
            editor->textCursor().insertText(QStringLiteral("字"));
            panes.doc().m_bNoteModified = true;
        },
        [&] { return panes.doc().SaveCurrentNote(); });
    state.counters["note_bytes"] = static_cast<double>(note.size());
}
BENCHMARK(BM_SaveNote)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveIndex(benchmark::State& state)
{
    BenchPrompts prompts;
    PaneBench panes(prompts);
    QTemporaryDir dataHome;
    const std::unique_ptr<HistoryKeeper> keeper = KeeperIf(state, dataHome);
    IndexDocumentManager documents(panes.doc(), prompts);
    if (keeper)
        documents.setSaveTaker(keeper->saveTaker());
    NotebookOptions options;
    options.nodes = static_cast<std::size_t>(state.range(1));
    const QString index = dataHome.path() + QStringLiteral("/big.nid");
    QFile file(index);
    if (!file.open(QIODevice::WriteOnly))
        return state.SkipWithError("cannot write the index");
    file.write(QByteArray::fromStdString(NotebookIndexBytes(GenerateNotebook(options))));
    file.close();
    if (documents.OpenDocumentFile(index) != IndexDocumentManager::OpenResult::Opened)
        return state.SkipWithError("cannot open the index");
    CTreeNode* renamed = panes.doc().m_pHead->m_pNext;
    int renames = 0;
    TimeSaves(
        state, keeper.get(),
        [&] {
            renamed->m_strName = "renamed " + std::to_string(++renames);
            panes.doc().m_bTreeModified = true;
        },
        [&] { return documents.OnFileSave(); });
}
BENCHMARK(BM_SaveIndex)
    ->ArgNames({"history", "nodes"})
    ->Args({0, 1'000'000})
    ->Args({1, 1'000'000})
    ->Unit(benchmark::kMillisecond);

} // namespace
