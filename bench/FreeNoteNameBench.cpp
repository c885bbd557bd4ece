// Finding a free note file name in a folder of 10,000 notes: the one listing of the
// folder the program makes, next to the walk that tries to open every name in turn.
#include "BenchSupport.h"
#include "index/DocumentState.h"
#include "notes/NoteStorage.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kUsedNames = 10000;

// The index-th name in counter order over 'A'..'`' without the backslash.
std::string CandidateName(std::uint64_t index)
{
    std::string name = "NoteDAT/AAAAAAAA.dat";
    for (std::size_t pos = 16; pos-- > 8;) {
        const auto digit = static_cast<char>(index % 31);
        name[pos] = static_cast<char>('A' + digit + (digit >= '\\' - 'A' ? 1 : 0));
        index /= 31;
    }
    return name;
}

// A home folder whose NoteDAT holds the first kUsedNames names; removed at exit.
class Notebook {
public:
    Notebook() : m_home(MakeTemporaryHome("plumaro-bench"))
    {
        for (int i = 0; i < kUsedNames; ++i) {
            const int fd = ::open((m_home + CandidateName(i)).c_str(), O_CREAT | O_WRONLY, 0644);
            ::close(fd);
        }
    }
    ~Notebook() { fs::remove_all(m_home); }
    Notebook(const Notebook&) = delete;
    Notebook& operator=(const Notebook&) = delete;

    const std::string& home() const { return m_home; }

private:
    std::string m_home;
};

const Notebook& SharedNotebook()
{
    static const Notebook notebook;
    return notebook;
}

void BM_FreeNameByOneFolderScan(benchmark::State& state)
{
    DocumentState doc;
    doc.m_strHome = SharedNotebook().home();
    const NoteStorage storage(doc, [](std::string_view path) { return fs::path(path); });
    for (auto _ : state) {
        std::optional<std::string> name = storage.FindFreeFileName();
        if (name != CandidateName(kUsedNames))
            state.SkipWithError("wrong name");
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_FreeNameByOneFolderScan)->Unit(benchmark::kMillisecond);

// The walk as first designed: open each candidate for reading until one fails.
void BM_FreeNameByOpeningEachName(benchmark::State& state)
{
    const std::string& home = SharedNotebook().home();
    for (auto _ : state) {
        std::string name;
        for (std::uint64_t index = 0;; ++index) {
            name = CandidateName(index);
            const int fd = ::open((home + name).c_str(), O_RDONLY);
            if (fd < 0)
                break;
            ::close(fd);
        }
        if (name != CandidateName(kUsedNames))
            state.SkipWithError("wrong name");
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_FreeNameByOpeningEachName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
