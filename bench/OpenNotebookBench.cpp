// Opening a notebook in the running program, from the Open command to the tree drawn:
// reading the index, building the tree pane's items, showing the current note, and
// painting the window. Runs offscreen in a folder of its own, with its own profile.
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "NotebookGenerator.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PrintPrompt.h"
#include "ScriptedPrompts.h"
#include "sharing/IndexChangeWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class NoPrinting : public PrintPrompt {
public:
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
};

// The folder the program runs in: Plumaro.ini, NoteDAT, the index files.
QString g_folder;

void WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString IndexFileOf(std::size_t nodes)
{
    static std::map<std::size_t, QString> written;
    auto [entry, added] = written.try_emplace(nodes);
    if (added) {
        entry->second = g_folder + QStringLiteral("/notebook-%1.nid").arg(nodes);
        WriteFile(entry->second, NotebookIndexBytes(GenerateNotebook({.nodes = nodes})));
    }
    return entry->second;
}

void BM_OpenNotebookShowsTree(benchmark::State& state)
{
    const QString index = IndexFileOf(static_cast<std::size_t>(state.range(0)));
    ScriptedPrompts prompts;
    NoPrinting printing;
    CPlumaroApp app(prompts, printing);
    if (!app.InitInstance({})) {
        state.SkipWithError("the program did not start");
        return;
    }
    app.mainFrame()->resize(1000, 700);
    QApplication::processEvents();

    for (auto _ : state) {
        if (app.documents()->OpenDocumentFile(index) != IndexDocumentManager::OpenResult::Opened) {
            state.SkipWithError("the notebook did not open");
            break;
        }
        // Drawn at once, as the first paint after the open would.
        app.mainFrame()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (!prompts.messages().empty())
        state.SkipWithError("a box was shown");
}
BENCHMARK(BM_OpenNotebookShowsTree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Another program's version of the open index loaded again in place, with the first
// top-level items that have children expanded (as many as the second argument; -1: all),
// the last node current and the tree scrolled half-way: from the read to the tree drawn
// with all of that put back. Compared with opening the same index.
void BM_ReloadInPlaceShowsTree(benchmark::State& state)
{
    const std::size_t nodes = static_cast<std::size_t>(state.range(0));
    const QString index = g_folder + QStringLiteral("/reloaded-%1.nid").arg(nodes);
    const std::string ours = NotebookIndexBytes(GenerateNotebook({.nodes = nodes}));
    // The other program renamed the last node.
    const std::string theirs = ours.substr(0, ours.rfind('\t')) + "x\t\r\n";
    WriteFile(index, ours);
    ScriptedPrompts prompts;
    NoPrinting printing;
    CPlumaroApp app(prompts, printing);
    if (!app.InitInstance({index})) {
        state.SkipWithError("the program did not start");
        return;
    }
    CLeftView& tree = *app.mainFrame()->leftView();
    app.mainFrame()->resize(1000, 700);
    std::size_t toExpand = static_cast<std::size_t>(state.range(1));
    for (const HTREEITEM top : tree.GetTreeCtrl().GetChildItems(nullptr))
        if (toExpand > 0 && tree.GetTreeCtrl().GetChildCount(top) > 0) {
            tree.expand(tree.GetTreeCtrl().indexOf(top));
            --toExpand;
        }
    QApplication::processEvents();
    const std::vector<HTREEITEM> items = tree.GetTreeCtrl().ItemsInDisplayOrder();
    tree.GoToItem(items.back());
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);

    bool theirsNext = true;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile(index, theirsNext ? theirs : ours);
        theirsNext = !theirsNext;
        state.ResumeTiming();
        app.indexWatcher()->takeChange();
        app.mainFrame()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (!app.documents()->holdsLastKnown(theirsNext ? ours : theirs))
        state.SkipWithError("the index was not loaded again");
    if (!prompts.messages().empty())
        state.SkipWithError("a box was shown");
}
BENCHMARK(BM_ReloadInPlaceShowsTree)
    ->Args({10'000, 100})
    ->Args({100'000, 100})
    ->Args({100'000, -1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen, in a folder of its own, with a profile that is not the user's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/plumaro-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    g_folder = QString::fromLocal8Bit(folder);
    qputenv("XDG_CONFIG_HOME", folder + "/config");
    QDir().mkpath(g_folder + QStringLiteral("/home/NoteDAT"));
    {
        QFile settings(g_folder + QStringLiteral("/Plumaro.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write(QFile::encodeName(g_folder + QStringLiteral("/home/")));
    }
    QDir::setCurrent(g_folder);

    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(g_folder).removeRecursively();
    return 0;
}
