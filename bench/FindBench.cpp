// Finding in the running program on a generated notebook, one notebook per process;
// bench/find.sh runs it and sets the figures beside grep's over the same notes.
//
//   bench_find generate NODES NOTE_EVERY NOTE_BYTES FOLDER   index, Plumaro.ini, notes
//   bench_find run INDEX [--evict] WORD...                     (in FOLDER)
//
// "run" starts the program as main() does with INDEX on its command line (offscreen),
// opens the find bar and types each word into it at once, as a paste would. The first
// word is the first search after opening (no note read yet; with --evict the notes are
// also dropped from the system's file cache first); when it read notes from their files,
// the run waits until their bytes are stored for the next run; then every word is
// searched five times with the notes kept. It prints key=value lines:
//   cold_first_ms / cold_complete_ms   first search: first rows painted / finished
//   cold_first_cpu_ms / cold_cpu_ms    their processor time (both threads)
//   cold_stall_ms    the longest the window's event loop waited during it
//   cold_notes_read / cold_notes_stored   notes it read from their files / the store
//   store_ms         from its end until the notes were stored (-1: not stored)
//   first_ms_WORD / complete_ms_WORD   medians of the searches with the notes kept
//   first_cpu_ms_WORD / cpu_ms_WORD    their processor time (both threads)
//   nodes_WORD / matches_WORD          what they found
//   notes / notes_bytes / notes_disk_bytes   note files, their sizes and blocks used
//   kept_bytes / kept_memory           what the program keeps to search fast
//   rss_open_mb / rss_end_mb           resident memory after opening and at the end
#include "MainFrm.h"
#include "NotebookGenerator.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PrintPrompt.h"
#include "ProcessFigures.h"
#include "Resource.h"
#include "ScriptedPrompts.h"
#include "files/UserFolders.h"
#include "find/FindBar.h"
#include "find/FindResults.h"
#include "find/FindWorker.h"
#include "find/NoteTextStore.h"
#include "find/NotebookFinder.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Generate(std::size_t nodes, std::size_t noteEvery, std::size_t noteBytes,
             const std::string& folder)
{
    const std::vector<GeneratedNode> notebook =
        GenerateNotebook({.nodes = nodes, .noteEvery = noteEvery});
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/NoteDAT").c_str(), 0755);
    bool written = WriteWholeFile(folder + "/Plumaro.ini", folder + "/") &&
                   WriteWholeFile(folder + "/notebook.nid", NotebookIndexBytes(notebook));
    for (std::size_t i = 0; i < notebook.size() && written; ++i)
        if (!notebook[i].file.empty())
            written =
                WriteWholeFile(folder + "/" + notebook[i].file, GeneratedNoteText(i, noteBytes));
    return written ? 0 : 1;
}

// Calls f with the path of every file in the notes folder.
template <typename F> void ForEachNote(F f)
{
    DIR* folder = ::opendir("NoteDAT");
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            f(std::string("NoteDAT/") + entry->d_name);
    ::closedir(folder);
}

void ReportNotes()
{
    std::size_t notes = 0;
    std::uint64_t bytes = 0;
    std::uint64_t disk = 0;
    ForEachNote([&](const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            ++notes;
            bytes += static_cast<std::uint64_t>(st.st_size);
            disk += static_cast<std::uint64_t>(st.st_blocks) * 512;
        }
    });
    std::printf("notes=%zu\nnotes_bytes=%llu\nnotes_disk_bytes=%llu\n", notes,
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(disk));
}

// Drops the notes' pages from the system's file cache, as after a restart.
void EvictNotes()
{
    ForEachNote([](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    });
}

class NoPrinting : public PrintPrompt {
public:
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
};

struct Search {
    double first = -1;
    double firstProcessor = -1; // both threads, to the first rows painted
    double complete = -1;
    double stall = 0;
    double processor = 0; // both threads, to the end of the search
    double window = 0;    // the window's thread
    FindSummary summary;
};

// Puts the text into the bar as one keystroke and waits for the search to finish.
Search Measure(FindBar& bar, FindWorker& worker, const QString& text)
{
    bar.textField()->clear();
    QApplication::processEvents();
    Search search;
    QEventLoop loop;
    Clock::time_point start;
    double processorStart = 0;
    const auto rows = QObject::connect(&bar.results(), &QAbstractItemModel::rowsInserted, [&] {
        if (search.first >= 0)
            return;
        bar.resultList()->viewport()->repaint();
        search.first = MillisecondsSince(start);
        search.firstProcessor = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processorStart;
    });
    double windowStart = 0;
    // Complete once every row is in the list, which takes a few turns of the event loop
    // after the search's end when there are many.
    const auto listed = [&] {
        search.complete = MillisecondsSince(start);
        search.processor = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processorStart;
        search.window = ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID) - windowStart;
        loop.quit();
    };
    const auto drained = QObject::connect(&bar.results(), &FindResults::drained, [&] {
        if (search.summary.completed)
            listed();
    });
    const auto done =
        QObject::connect(&worker, &FindWorker::finished, [&](const FindSummary& summary) {
            search.summary = summary;
            if (!bar.results().pending())
                listed();
        });
    // How late a timer asking every 2 ms comes shows how long the window was unable to respond.
    QTimer tick;
    Clock::time_point lastTick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        search.stall = std::max(search.stall, MillisecondsSince(lastTick));
        lastTick = Clock::now();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    processorStart = ProcessorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    windowStart = ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    start = lastTick = Clock::now();
    tick.start(2);
    bar.textField()->setText(text);
    loop.exec();
    QObject::disconnect(rows);
    QObject::disconnect(done);
    QObject::disconnect(drained);
    if (search.first < 0) {
        // Nothing found: the empty list is the result.
        search.first = search.complete;
        search.firstProcessor = search.processor;
    }
    return search;
}

// Waits until the file of the notebook's stored notes is newer than since: the program
// writes it after the search that read the notes, and the next search would stop it.
double WaitForStoredNotes(const std::string& home, std::int64_t since)
{
    const std::string stored =
        NoteTextStore::FileOf(UserFolder("XDG_CACHE_HOME", ".cache") / "Plumaro" / "notes", home);
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < 120'000) {
        struct stat st {};
        if (::stat(stored.c_str(), &st) == 0 &&
            st.st_mtim.tv_sec * 1'000'000'000ll + st.st_mtim.tv_nsec >= since)
            return MillisecondsSince(start);
        QThread::msleep(20);
    }
    return -1;
}

std::int64_t RealTimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000ll + now.tv_nsec;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int Run(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ScriptedPrompts prompts;
    NoPrinting printing;
    CPlumaroApp app(prompts, printing);
    if (!app.InitInstance({QString::fromLocal8Bit(argv[2])}))
        return 1;
    app.mainFrame()->resize(1000, 700);
    QApplication::processEvents();
    int first = 3;
    if (argc > first && std::strcmp(argv[first], "--evict") == 0) {
        EvictNotes();
        ++first;
    }
    std::printf("rss_open_mb=%.1f\n", ResidentMegabytes());
    CMainFrame& frame = *app.mainFrame();
    frame.router().execute(ID_EDIT_FIND);
    FindBar& bar = *frame.findBar();
    FindWorker& worker = frame.finder().worker();

    const std::int64_t coldStart = RealTimeNs();
    const Search cold = Measure(bar, worker, QString::fromLocal8Bit(argv[first]));
    std::printf("cold_first_cpu_ms=%.1f\n", cold.firstProcessor);
    std::printf(
        "cold_first_ms=%.1f\ncold_complete_ms=%.1f\ncold_cpu_ms=%.1f\ncold_window_cpu_ms=%.1f\n"
        "cold_stall_ms=%.1f\ncold_notes_read=%zu\ncold_notes_stored=%zu\n",
        cold.first, cold.complete, cold.processor, cold.window, cold.stall, cold.summary.notesRead,
        cold.summary.notesStored);
    std::printf("store_ms=%.1f\n", cold.summary.notesRead > 0
                                       ? WaitForStoredNotes(app.document()->m_strHome, coldStart)
                                       : -1.0);
    FindSummary last = cold.summary;
    for (int word = first; word < argc; ++word) {
        std::vector<double> firsts;
        std::vector<double> firstProcessor;
        std::vector<double> completes;
        std::vector<double> stalls;
        std::vector<double> processor;
        std::vector<double> window;
        for (int i = 0; i < 5; ++i) {
            const Search warm = Measure(bar, worker, QString::fromLocal8Bit(argv[word]));
            firsts.push_back(warm.first);
            firstProcessor.push_back(warm.firstProcessor);
            completes.push_back(warm.complete);
            stalls.push_back(warm.stall);
            processor.push_back(warm.processor);
            window.push_back(warm.window);
            last = warm.summary;
        }
        const int n = word - first;
        std::printf("first_cpu_ms_%d=%.1f\n", n, Median(firstProcessor));
        std::printf("first_ms_%d=%.1f\ncomplete_ms_%d=%.1f\ncpu_ms_%d=%.1f\nwindow_cpu_ms_%d=%.1f\n"
                    "stall_ms_%d=%.1f\nnodes_%d=%zu\nmatches_%d=%zu\nread_%d=%zu\n",
                    n, Median(firsts), n, Median(completes), n, Median(processor), n,
                    Median(window), n, Median(stalls), n, last.nodes, n, last.matches, n,
                    last.notesRead);
    }
    ReportNotes();
    std::printf("kept_bytes=%zu\nkept_memory=%zu\nrss_end_mb=%.1f\n", last.keptBytes,
                last.keptMemory, ResidentMegabytes());
    std::fflush(stdout);
    std::_Exit(prompts.messages().empty() ? 0 : 1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 6 && std::strcmp(argv[1], "generate") == 0)
        return Generate(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                        std::strtoull(argv[4], nullptr, 10), argv[5]);
    if (argc >= 4 && std::strcmp(argv[1], "run") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return Run(argc, argv);
    }
    std::fprintf(
        stderr,
        "usage: %s generate NODES NOTE_EVERY NOTE_BYTES FOLDER | run INDEX [--evict] WORD...\n",
        argv[0]);
    return 2;
}
