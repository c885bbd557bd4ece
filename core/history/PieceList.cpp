#include "history/PieceList.h"

#include "history/Compression.h"

#include <optional>

namespace {

// A step back is as short as one forward: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
std::uint64_t Zigzag(std::int64_t step)
{
    return (static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63);
}

std::int64_t Unzigzag(std::uint64_t number)
{
    return static_cast<std::int64_t>(number >> 1) ^ -static_cast<std::int64_t>(number & 1);
}

} // namespace

std::string EncodePieceList(const std::vector<PieceId>& pieces)
{
    std::string steps;
    AppendNumber(steps, pieces.size());
    PieceId previous = 0;
    for (const PieceId id : pieces) {
        AppendNumber(steps, Zigzag(id - previous));
        previous = id;
    }
    // The first number says how long the steps are and whether they are deflated.
    std::string stored;
    std::optional<std::string> deflated = DeflateIfSmaller(steps);
    AppendNumber(stored, steps.size() * 2 + (deflated ? 1 : 0));
    stored += deflated ? *deflated : steps;
    return stored;
}

std::vector<PieceId> DecodePieceList(std::string_view stored)
{
    const std::uint64_t head = TakeNumber(stored);
    const std::uint64_t length = head / 2;
    // Deflate shrinks by a little over a thousand times at most.
    if (length > stored.size() * 1100 + 64 || (head % 2 == 0 && length != stored.size()))
        throw DamagedBytes("a list of pieces has the wrong length");
    const std::string inflated = head % 2 ? Inflate(stored, length) : std::string();
    std::string_view steps = head % 2 ? std::string_view(inflated) : stored;
    const std::uint64_t count = TakeNumber(steps);
    if (count > steps.size())
        throw DamagedBytes("a list of pieces is cut short");
    std::vector<PieceId> pieces;
    pieces.reserve(count);
    // Unsigned, so that the steps of a damaged list cannot overflow.
    std::uint64_t previous = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        previous += static_cast<std::uint64_t>(Unzigzag(TakeNumber(steps)));
        pieces.push_back(static_cast<PieceId>(previous));
    }
    if (!steps.empty())
        throw DamagedBytes("a list of pieces has bytes after its end");
    return pieces;
}
