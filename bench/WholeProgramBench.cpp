// The whole program on a generated notebook, one measurement per process; the script
// bench/whole-program.sh runs it five times per size and tabulates the medians.
//
//   bench_whole_program generate NODES FOLDER   the index, Plumaro.ini and the notes
//   bench_whole_program open INDEX              (in FOLDER) the program opens INDEX
//   bench_whole_program floor INDEX             the core's own load and tree build
//
// "open" starts the program as main() does, with INDEX on its command line, on the
// offscreen platform, and prints key=value lines:
//   shown_epoch_ns  the moment the tree pane's first paint was done (the window shown)
//   start_ms    main() entered to that paint
//   open_ms     the application's start-up (document, window, open, show) to that paint
//   open_cpu_ms the processor time of open_ms
//   launch_cpu_ms the processor time of the whole process until then
//   rss_mb      peak resident memory at that moment
//   jump_ms     median of 41 jumps to top-level nodes with a note spread over the tree:
//               the view's current index set, the note read into the editor, the whole
//               window repainted
//   select_ms   median of 41 clicks on the rows of the next such nodes, each scrolled
//               into view first: what the click changed repainted
//   save_ms     Save of the unchanged notebook (the whole index written to disk)
#include "BenchSupport.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "NotebookGenerator.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PrintPrompt.h"
#include "ProcessFigures.h"
#include "ScriptedPrompts.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A note of about 2 KB, as a user writes one.
std::string NoteText()
{
    std::string text;
    for (int line = 1; line <= 40; ++line)
        text += "Line " + std::to_string(line) + " of the note, as a user writes it.\r\n";
    return text;
}

int Generate(std::size_t nodes, const std::string& folder)
{
    const auto start = Clock::now();
    const std::vector<GeneratedNode> notebook = GenerateNotebook({.nodes = nodes});
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/NoteDAT").c_str(), 0755);
    bool written = WriteWholeFile(folder + "/Plumaro.ini", folder + "/") &&
                   WriteWholeFile(folder + "/notebook-" + std::to_string(nodes) + ".nid",
                                  NotebookIndexBytes(notebook));
    const std::string note = NoteText();
    std::size_t notes = 0;
    for (const GeneratedNode& node : notebook) {
        if (node.file.empty())
            continue;
        written = written && WriteWholeFile(folder + "/" + node.file, note);
        ++notes;
    }
    std::printf("generate_s=%.1f\nnotes=%zu\n", MillisecondsSince(start) / 1000.0, notes);
    return written ? 0 : 1;
}

int Floor(const char* index)
{
    const auto start = Clock::now();
    const double startCpu = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    DocumentState doc;
    LoadIndexFile(doc, index);
    CountingTreeControl control;
    BuildTree(doc, control);
    std::printf("floor_ms=%.1f\nfloor_cpu_ms=%.1f\nfloor_rss_mb=%.1f\n", MillisecondsSince(start),
                ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu, PeakMegabytes());
    return 0;
}

class NoPrinting : public PrintPrompt {
public:
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
};

// Ends a local event loop once the watched widget's first paint is done.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop& loop) : m_loop(loop) {}
    bool painted() const { return m_painted; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Queued: it runs once this paint and the rest of the window's are done.
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
    bool m_painted = false;
};

// Top-level nodes with a note, spread over the list: items the user sees at once. With
// an offset, the ones so many places after those.
std::vector<CTreeNode*> NodesToClick(CPlumaroDoc& doc, std::size_t wanted, std::size_t offset)
{
    std::vector<CTreeNode*> candidates;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_hItem && node->m_strPath.empty() && !node->m_strFile.empty())
            candidates.push_back(node);
    std::vector<CTreeNode*> picked;
    for (std::size_t i = 0; i < wanted && !candidates.empty(); ++i)
        picked.push_back(candidates[std::min(
            i * (candidates.size() - 1) / std::max<std::size_t>(wanted - 1, 1) + offset,
            candidates.size() - 1)]);
    return picked;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median wall and processor times of making each node current; false when one did
// not become current or a box was shown. A click: the node's row is scrolled into view
// and painted first (untimed, as the user scrolls to it), then it is made current and
// what that changed is painted, as the window's event loop does after a click. A jump:
// the node is made current wherever it is (as going to a find result), and the whole
// window is painted.
bool MeasureSelectionChange(CPlumaroApp& app, ScriptedPrompts& prompts, bool click)
{
    CMainFrame& frame = *app.mainFrame();
    CLeftView& view = *frame.leftView();
    std::vector<double> times;
    std::vector<double> cpuTimes;
    // Clicks go to the nodes right after the jumps' ones: other notes, rows near theirs.
    for (CTreeNode* node : NodesToClick(*app.document(), 41, click ? 1 : 0)) {
        const QModelIndex row = view.GetTreeCtrl().indexOf(node->m_hItem);
        if (click) {
            view.scrollTo(row);
            frame.repaint();
            QCoreApplication::processEvents();
        }
        const auto start = Clock::now();
        const double startCpu = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        view.setCurrentIndex(row);
        if (click)
            QCoreApplication::sendPostedEvents();
        else
            frame.repaint();
        times.push_back(MillisecondsSince(start));
        cpuTimes.push_back(ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu);
        if (app.document()->m_pCurrent != node || !prompts.messages().empty())
            return false;
    }
    const char* what = click ? "select" : "jump";
    std::printf("%s_ms=%.2f\n%s_cpu_ms=%.2f\n", what, Median(times), what, Median(cpuTimes));
    return !times.empty();
}

int Open(int argc, char* argv[], Clock::time_point started)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ScriptedPrompts prompts;
    NoPrinting printing;
    CPlumaroApp app(prompts, printing);
    // As main() does: the desktop entry is brought up to date at every start.
    QGuiApplication::setDesktopFileName(QStringLiteral("plumaro"));
    app.setRegistersWithDesktop(true);

    const auto opening = Clock::now();
    const double openingCpu = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    if (!app.InitInstance({QString::fromLocal8Bit(argv[2])}))
        return 1;
    QEventLoop loop;
    FirstPaint firstPaint(loop);
    app.mainFrame()->leftView()->viewport()->installEventFilter(&firstPaint);
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!firstPaint.painted())
        return 1;
    // For the script, which knows when it launched the program.
    const auto shown = std::chrono::system_clock::now().time_since_epoch();
    std::printf("shown_epoch_ns=%lld\n",
                static_cast<long long>(std::chrono::nanoseconds(shown).count()));
    std::printf("start_ms=%.1f\nopen_ms=%.1f\nopen_cpu_ms=%.1f\nlaunch_cpu_ms=%.1f\nrss_mb=%.1f\n",
                MillisecondsSince(started), MillisecondsSince(opening),
                ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - openingCpu,
                ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID), PeakMegabytes());

    if (!MeasureSelectionChange(app, prompts, false) || !MeasureSelectionChange(app, prompts, true))
        return 1;
    const auto saving = Clock::now();
    const bool saved = app.documents()->OnFileSave();
    std::printf("save_ms=%.1f\n", saved ? MillisecondsSince(saving) : -1.0);
    std::fflush(stdout);
    // What the program frees on the way out is not part of any figure.
    std::_Exit(prompts.messages().empty() ? 0 : 1);
}

} // namespace

int main(int argc, char* argv[])
{
    const auto started = Clock::now();
    if (argc == 4 && std::strcmp(argv[1], "generate") == 0)
        return Generate(std::strtoull(argv[2], nullptr, 10), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0)
        return Floor(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return Open(argc, argv, started);
    }
    std::fprintf(stderr, "usage: %s generate NODES FOLDER | open INDEX | floor INDEX\n", argv[0]);
    return 2;
}
