#include "history/PieceSplitter.h"

#include "index/PieceHash.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// One random word for every byte value, the same in every build (splitmix64), so that
// pieces cut by one version of the program are found again by the next.
constexpr std::array<std::uint64_t, 256> MakeGearTable()
{
    std::array<std::uint64_t, 256> table{};
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (std::uint64_t& word : table) {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = z ^ (z >> 31);
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> kGear = MakeGearTable();
// The gear hash shifts each byte out after 64 more, so its top bits depend on the last
// 64 bytes alone; eleven of them give a cut every 2 KB or so.
constexpr std::uint64_t kGearCutMask = 0xFFE0000000000000ULL;
constexpr std::size_t kGearWindow = 64;
static_assert(kMeanPieceGrowth == 2048, "the mask gives one cut in 2^11 bytes");

// How much of a line's end decides whether the piece ends with it.
constexpr std::size_t kLineTail = 32;

// A line ends the piece with a chance of its length in kMeanPieceGrowth, as a cut
// after each of its bytes would: long lines cut more often than short ones.
bool EndsPiece(std::string_view line)
{
    if (line.size() >= kMeanPieceGrowth)
        return true;
    PieceHash hash;
    hash.Add(line.substr(line.size() - std::min(line.size(), kLineTail)));
    hash.Add(static_cast<char>(line.size()));
    const std::uint64_t chance = std::uint64_t(line.size()) * (UINT64_MAX / kMeanPieceGrowth);
    return hash.Value() < chance;
}

// Where the gear hash cuts bytes[from, to), a position past from; to when nowhere.
std::size_t GearCut(std::string_view bytes, std::size_t from, std::size_t to)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint64_t hash = 0;
    for (std::size_t i = from >= kGearWindow ? from - kGearWindow : 0; i < to; ++i) {
        hash = (hash << 1) + kGear[data[i]];
        if (i >= from && (hash & kGearCutMask) == 0)
            return i + 1;
    }
    return to;
}

// The length of the piece that starts bytes.
std::size_t NextPieceLength(std::string_view bytes)
{
    const std::size_t end = std::min(bytes.size(), kMaxPieceSize);
    std::size_t lineStart = 0;
    while (lineStart < end) {
        const void* newline = std::memchr(bytes.data() + lineStart, '\n', end - lineStart);
        const std::size_t lineEnd =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - bytes.data()) + 1
                    : end;
        if (lineEnd - lineStart > kLongLine) {
            // Cut inside: past the shortest piece, and before the line's last bytes.
            const std::size_t from = std::max(lineStart, kMinPieceSize);
            if (const std::size_t cut = GearCut(bytes, from, lineEnd - kLongLine / 2);
                cut < lineEnd - kLongLine / 2)
                return cut;
        }
        if (!newline)
            return end;
        if (lineEnd >= kMinPieceSize && EndsPiece(bytes.substr(lineStart, lineEnd - lineStart)))
            return lineEnd;
        lineStart = lineEnd;
    }
    return end;
}

} // namespace

std::vector<std::size_t> PieceLengths(std::string_view bytes)
{
    std::vector<std::size_t> lengths;
    lengths.reserve(bytes.size() / (kMinPieceSize + kMeanPieceGrowth) + 1);
    while (!bytes.empty()) {
        const std::size_t length = NextPieceLength(bytes);
        lengths.push_back(length);
        bytes.remove_prefix(length);
    }
    return lengths;
}
