#include "history/PieceSplitter.h"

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
// 64 bytes alone; eleven of them give a cut about every 2 KB past the shortest piece.
constexpr std::uint64_t kCutMask = 0xFFE0000000000000ULL;
constexpr std::size_t kWindow = 64;

// The length of the piece that starts bytes.
std::size_t NextPieceLength(std::string_view bytes)
{
    const std::size_t end = std::min(bytes.size(), kMaxPieceSize);
    if (end <= kMinPieceSize)
        return end;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint64_t hash = 0;
    // Only the window before the first place a cut may fall matters to the hash there.
    for (std::size_t i = kMinPieceSize - kWindow; i < end; ++i) {
        hash = (hash << 1) + kGear[data[i]];
        if (i + 1 < kMinPieceSize || (hash & kCutMask) != 0)
            continue;
        const std::size_t reach = std::min(end - i, kLineEndReach);
        if (const void* lineEnd = std::memchr(data + i, '\n', reach))
            return static_cast<std::size_t>(static_cast<const unsigned char*>(lineEnd) - data) + 1;
        return i + 1; // a line too long to wait for its end
    }
    return end;
}

} // namespace

std::vector<std::size_t> PieceLengths(std::string_view bytes)
{
    std::vector<std::size_t> lengths;
    lengths.reserve(bytes.size() / (2 * kMinPieceSize) + 1);
    while (!bytes.empty()) {
        const std::size_t length = NextPieceLength(bytes);
        lengths.push_back(length);
        bytes.remove_prefix(length);
    }
    return lengths;
}
