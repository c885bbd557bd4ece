// The note preview after a keystroke: a 60 KB note typed into (a character, Enter, a
// character in a table cell), from the key to the page shown, a new page rendered alone,
// and the preview turned on, for a note of mixed Markdown, one of nested lists and one of
// prose (runs offscreen).
#include "BenchPrompts.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/NotePreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

constexpr qsizetype kNoteSize = 60 * 1024;

// Headings, paragraphs with emphasis and links, lists, task lists, tables and code.
QString MixedNote()
{
    QString note;
    for (int part = 1; note.size() < kNoteSize / 2; ++part) {
        note += QStringLiteral("## 第 %1 节\n\n").arg(part);
        note += QStringLiteral("一段*强调*和**加粗**的文字，见 [[/根/甲/乙]] 和 "
                               "https://example.com/%1，还有 `代码`。\n\n")
                    .arg(part);
        note += QStringLiteral("- 甲\n  - 乙\n- [ ] 待办\n- [x] 已办\n\n");
        note += QStringLiteral("| 列一 | 列二 |\n|---|---|\n| %1 | ~~旧~~ |\n\n").arg(part);
        note += QStringLiteral("```\nint x = %1;\n```\n\n").arg(part);
    }
    return note;
}

// Lists nested up to 100 deep, and back, until the note is 60 KB.
QString NestedLists()
{
    QString note;
    for (int depth = 0; note.toUtf8().size() < kNoteSize; depth = (depth + 1) % 100)
        note += QString(depth * 2, u' ') + QStringLiteral("- 项目 item\n");
    return note;
}

// A notebook folder made current, for the document's Plumaro.ini.
struct NotebookFolder {
    NotebookFolder()
    {
        QDir::setCurrent(dir.path());
        QFile settings(dir.path() + "/Plumaro.ini");
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QFile::encodeName(dir.path() + '/'));
    }
    ~NotebookFolder() { QDir::setCurrent(previous); }
    QString previous = QDir::currentPath();
    QTemporaryDir dir;
};

// An editor and its preview side by side in a shown window.
class PreviewWindow {
public:
    explicit PreviewWindow(const QString& note)
        : m_doc(m_prompts), m_editor(new CPlumaroView(m_doc)),
          m_preview(new NotePreview(m_doc, *m_editor))
    {
        auto* layout = new QHBoxLayout(&m_window);
        layout->addWidget(m_editor);
        layout->addWidget(m_preview);
        m_window.resize(1200, 800);
        m_window.show();
        m_editor->setPlainText(note);
        TurnOn();
    }

    // Until the page made on the rendering thread is shown.
    void TurnOn()
    {
        QEventLoop loop;
        QObject::connect(m_preview, &NotePreview::rendered, &loop, &QEventLoop::quit);
        m_preview->setFollowing(true);
        loop.exec();
        QApplication::processEvents(); // the page's paint
    }

    CPlumaroView& editor() { return *m_editor; }
    NotePreview& preview() { return *m_preview; }

private:
    NotebookFolder m_folder;
    BenchPrompts m_prompts;
    CPlumaroDoc m_doc;
    QWidget m_window;
    CPlumaroView* m_editor;
    NotePreview* m_preview;
};

// Headings, paragraphs and short lists, as most notes are.
QString ProseNote()
{
    QString note;
    for (int part = 1; note.toUtf8().size() < kNoteSize; ++part) {
        note += QStringLiteral("## 第 %1 节\n\n").arg(part);
        note += QStringLiteral("这是一段用户写下的笔记，有*强调*、**加粗**、`代码`和链接 "
                               "[[/根/甲/乙]]，一行接一行地写下去，直到这一段结束。\n\n");
        note += QStringLiteral("- 一\n- 二\n- [ ] 三\n\n");
    }
    return note;
}

// 0: tables, code and lists throughout; 1: nested lists; 2: prose.
const QString& NoteOf(const benchmark::State& state)
{
    static const QString notes[] = {MixedNote(), NestedLists(), ProseNote()};
    return notes[state.range(0)];
}

const char* const kNoteLabels[] = {"a table every 300 bytes, 60 KB", "nested lists, 60 KB",
                                   "prose, 60 KB"};

void Label(benchmark::State& state)
{
    state.SetLabel(kNoteLabels[state.range(0)]);
}

// Where the key is typed, by the benchmark's second argument: a character in the middle
// of the note, Enter there (splitting a paragraph, or a list item), or a character in the
// table cell nearest the middle.
int KeyPlace(const benchmark::State& state, const QString& note)
{
    const int middle = int(note.size() / 2);
    if (state.range(1) != 2)
        return middle;
    const qsizetype cell = note.indexOf(QStringLiteral("~~旧~~"), middle);
    return cell < 0 ? middle : int(cell + 3);
}

QString KeyOf(const benchmark::State& state)
{
    return state.range(1) == 1 ? QStringLiteral("\n") : QStringLiteral("x");
}

void KeyLabel(benchmark::State& state)
{
    static const char* const keys[] = {"a character", "Enter", "a character in a table cell"};
    state.SetLabel(std::string(kNoteLabels[state.range(0)]) + ": " + keys[state.range(1)]);
}

// A key typed into the note, until the preview has shown it.
void BM_PreviewAfterKeystroke(benchmark::State& state)
{
    PreviewWindow window(NoteOf(state));
    QTextCursor cursor = window.editor().textCursor();
    cursor.setPosition(KeyPlace(state, NoteOf(state)));
    window.editor().setTextCursor(cursor);
    const QString key = KeyOf(state);
    QEventLoop loop;
    QObject::connect(&window.preview(), &NotePreview::rendered, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.editor().insertPlainText(key);
        loop.exec();
        QApplication::processEvents(); // the page's paint
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    KeyLabel(state);
}
BENCHMARK(BM_PreviewAfterKeystroke)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The rendering alone: cmark-gfm, then the page laid out in the preview.
void BM_PreviewRender(benchmark::State& state)
{
    PreviewWindow window(NoteOf(state));
    for (auto _ : state)
        window.preview().RenderNow();
    Label(state);
}
BENCHMARK(BM_PreviewRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The preview turned on (the GUI thread reads the note with cmark-gfm and shows the page
// the rendering thread made), until the page is shown and painted; "gui_ms" is the
// longest the GUI thread was kept from its events meanwhile.
void BM_PreviewTurnedOn(benchmark::State& state)
{
    PreviewWindow window(NoteOf(state));
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    double longestTotal = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });
    for (auto _ : state) {
        window.preview().setFollowing(false);
        QApplication::processEvents();
        longest = 0;
        QElapsedTimer clock;
        clock.start();
        turn.start();
        sinceTurn.start();
        window.TurnOn();
        longest = std::max(longest, sinceTurn.nsecsElapsed());
        turn.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longestTotal += double(longest) / 1e6;
    }
    state.counters["gui_ms"] = benchmark::Counter(longestTotal, benchmark::Counter::kAvgIterations);
    Label(state);
}
BENCHMARK(BM_PreviewTurnedOn)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// cmark-gfm alone, on the note's UTF-8.
void BM_MarkdownToHtml(benchmark::State& state)
{
    const std::string note = NoteOf(state).toStdString();
    MarkdownPage page;
    page.nodeHref = [](std::string_view) { return std::optional<std::string>("plumaro-node:x"); };
    page.taskLinks = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownToHtml(note, page));
    Label(state);
}
BENCHMARK(BM_MarkdownToHtml)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What the rendering thread does: the page's HTML made into a document.
void BM_SetHtmlAlone(benchmark::State& state)
{
    const std::string note = NoteOf(state).toStdString();
    MarkdownPage page;
    page.taskLinks = true;
    const QString html = QString::fromStdString(MarkdownToHtml(note, page));
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    Label(state);
}
BENCHMARK(BM_SetHtmlAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
