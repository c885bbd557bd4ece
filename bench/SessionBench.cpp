// Where the user left off, on a large notebook in the whole program: keeping the place
// (the tree's expanded items walked, the file written on its thread) and opening the
// notebook with its place put back, against the same open without it.
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PrintPrompt.h"
#include "Profile.h"
#include "session/SessionKeeper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class NoPrinter : public PrintPrompt {
public:
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
    bool useDirectPrinter(QPrinter&, const QString&) override { return false; }
};

// The profile and the session files of the benchmark's own, never the user's: set once,
// before the first profile is read, as the paths are taken only then.
void UsePrivateFolders()
{
    static QTemporaryDir folders;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.path() + "/config"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(folders.path() + "/state"));
        return true;
    }();
    Q_UNUSED(set);
}

// The program with a generated notebook of that many nodes open, and every top-level
// node with children expanded up to expanded of them, the last node current.
class SessionBench {
public:
    SessionBench(std::size_t nodes, bool restoring, int expanded) : m_previous(QDir::currentPath())
    {
        UsePrivateFolders();
        QDir().mkpath(m_dir.path() + "/NoteDAT");
        QDir::setCurrent(m_dir.path());
        Write(m_dir.path() + "/Plumaro.ini", QFile::encodeName(m_dir.path() + '/'));
        m_index = m_dir.path() + "/book.nid";
        const std::string& bytes = IndexOf(nodes);
        Write(m_index, QByteArray(bytes.data(), qsizetype(bytes.size())));
        Profile profile;
        profile.setRestorePlace(restoring);
        profile.sync();
        m_app = std::make_unique<CPlumaroApp>(m_prompts, m_printer);
        m_app->InitInstance({m_index});
        CLeftView& tree = *m_app->mainFrame()->leftView();
        TreeModel& items = tree.GetTreeCtrl();
        int opened = 0;
        for (const HTREEITEM item : items.GetChildItems(nullptr)) {
            if (opened == expanded)
                break;
            if (items.GetChildCount(item)) {
                tree.expand(items.indexOf(item));
                ++opened;
            }
        }
        const CTreeNode* last = m_app->document()->m_pHead;
        while (last->m_pNext)
            last = last->m_pNext;
        tree.GoToItem(last->m_hItem);
    }
    ~SessionBench()
    {
        m_app.reset();
        QDir::setCurrent(m_previous);
    }
    SessionBench(const SessionBench&) = delete;
    SessionBench& operator=(const SessionBench&) = delete;

    CPlumaroApp& app() { return *m_app; }
    const QString& index() const { return m_index; }

private:
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    QString m_previous;
    QTemporaryDir m_dir;
    QString m_index;
    BenchPrompts m_prompts;
    NoPrinter m_printer;
    std::unique_ptr<CPlumaroApp> m_app;
};

// The place taken and written, waiting for the write (as at the end).
void BM_KeepPlace(benchmark::State& state)
{
    SessionBench bench(static_cast<std::size_t>(state.range(0)), true,
                       static_cast<int>(state.range(1)));
    for (auto _ : state)
        bench.app().session()->keepNow();
}
BENCHMARK(BM_KeepPlace)
    ->Args({100'000, 1'000})
    ->Args({1'000'000, 1'000})
    ->Unit(benchmark::kMillisecond);

// Opening the notebook again until the tree is drawn: with its place put back, and
// without.
void BM_OpenAgain(benchmark::State& state)
{
    SessionBench bench(static_cast<std::size_t>(state.range(0)), state.range(1) != 0, 1'000);
    bench.app().session()->keepNow();
    for (auto _ : state) {
        bench.app().documents()->OnFileNew();
        bench.app().documents()->OpenDocumentFile(bench.index());
        // Until the tree is drawn: an open without its place lays the tree out only then.
        bench.app().mainFrame()->leftView()->viewport()->repaint();
    }
}
BENCHMARK(BM_OpenAgain)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
