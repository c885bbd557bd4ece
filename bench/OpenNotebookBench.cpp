// Opening a notebook in the running program, from the Open command to the tree drawn:
// reading the index, building the tree pane's items, showing the current note, and
// painting the window. Runs offscreen in a folder of its own, with its own profile.
#include "IndexDocumentManager.h"
#include "MainFrm.h"
#include "NotebookGenerator.h"
#include "Plumaro.h"
#include "PrintPrompt.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

QString IndexFileOf(std::size_t nodes)
{
    static std::map<std::size_t, QString> written;
    auto [entry, added] = written.try_emplace(nodes);
    if (added) {
        entry->second = g_folder + QStringLiteral("/notebook-%1.nid").arg(nodes);
        const std::string bytes = NotebookIndexBytes(GenerateNotebook({.nodes = nodes}));
        QFile file(entry->second);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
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
