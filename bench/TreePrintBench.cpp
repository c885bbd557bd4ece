// Printing the tree pane of a large notebook into a PDF file, as Ctrl+P does once the
// print dialog has been answered: the names gathered from the pane, laid out and drawn;
// and the layout alone, which is ours (the rest is Qt's PDF writer).
#include "BenchSupport.h"
#include "PagePrinting.h"
#include "PaneBench.h"
#include "PaneCommands.h"
#include "PrintPrompt.h"
#include "QtPrompts.h"
#include "Resource.h"
#include "index/IndexFile.h"

#include <QFileInfo>
#include <QFont>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The dialog's answer without the dialog: a PDF file.
class PdfFilePrompt : public PrintPrompt {
public:
    explicit PdfFilePrompt(QString fileName) : m_fileName(std::move(fileName)) {}
    bool choosePrinter(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
        return true;
    }

private:
    QString m_fileName;
};

void BM_PrintTreePane(benchmark::State& state)
{
    QtPrompts prompts;
    PaneBench bench(prompts);
    LoadIndex(bench.doc(), IndexOf(static_cast<std::size_t>(state.range(0))));
    bench.Show();
    const QTemporaryDir folder;
    const QString pdf = folder.path() + QStringLiteral("/tree.pdf");
    PdfFilePrompt prompt(pdf);
    PanePrinter printer(prompt);
    TreePaneCommands commands(bench.pane(), bench.pane().GetTreeCtrl(), printer);
    for (auto _ : state)
        commands.runCommand(ID_FILE_PRINT);
    if (printer.lastOutcome() != PrintOutcome::Printed)
        state.SkipWithError("nothing was printed");
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_PrintTreePane)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Names of the generator's lengths at its depths, on A4 at the printer's resolution.
void BM_LayOutOutline(benchmark::State& state)
{
    QList<OutlineLine> lines;
    for (int line = 0; line < state.range(0); ++line)
        lines.push_back({QStringLiteral("节点 name %1").arg(line), line % 6});
    const QPrinter printer(QPrinter::HighResolution);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutOutline(lines, QFont(), &printer, 9000, 200, 70));
}
BENCHMARK(BM_LayOutOutline)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
