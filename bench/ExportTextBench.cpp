// The conversion every exported name and note goes through: code-page bytes to UTF-8,
// for a note of 2 KB in ASCII and in Chinese, and each format's writer on such a note.
#include "CodePage.h"
#include "exchange/ExportWriters.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// About 2 KB in 40 lines, as the generated notebooks' notes.
std::string Note(bool chinese)
{
    std::string note;
    for (int line = 1; note.size() < 2000; ++line) {
        if (chinese) {
            // 第 N 行，用户写的笔记。
            note += "\xb5\xda " + std::to_string(line) +
                    " \xd0\xd0\xa3\xac\xd3\xc3\xbb\xa7\xd0\xb4\xb5\xc4\xb1\xca\xbc\xc7\xa1\xa3\r\n";
        } else {
            note += "Line " + std::to_string(line) + " of the note, as a user writes it.\r\n";
        }
    }
    return note;
}

void BM_Utf8FromCodePage(benchmark::State& state)
{
    const std::string note = Note(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8FromCodePage(note));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * note.size()));
    state.SetLabel(state.range(0) ? "Chinese" : "ASCII");
}
BENCHMARK(BM_Utf8FromCodePage)->Arg(0)->Arg(1);

// Each format's writer on a Chinese note: 0 Markdown, 1 HTML, 2 text.
void BM_NoteWriter(benchmark::State& state)
{
    constexpr std::array kFormats{ExportFormat::Markdown, ExportFormat::Html, ExportFormat::Text};
    const auto format = kFormats.at(static_cast<std::size_t>(state.range(0)));
    const std::string note = Utf8FromCodePage(Note(true));
    std::string out;
    const std::unique_ptr<ExportWriter> writer = MakeExportWriter(format, out);
    for (auto _ : state) {
        out.clear();
        writer->Note(note);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * note.size()));
    state.SetLabel(
        std::array{"Markdown", "HTML", "text"}.at(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_NoteWriter)->DenseRange(0, 2);

} // namespace

BENCHMARK_MAIN();
