/*
 * Keeps bytes as a row of separately packed pieces. Append cuts its input into pieces of kPiece
 * bytes and Hand gives each to a thread of its own, where Deflate splits the lines into shared
 * lengths and rests and deflates the rests. Finish collects what is still running and packs the
 * short last piece; Whole and Holds then undo the pieces in order. Splitting and joining both
 * foretell lines with NextGuess, so a change there must suit both.
 */
#include "files/DeflatedCopy.h"

#include "history/Compression.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

namespace {

// An index line names its parent by the parent's full path, the position and name of a
// line not far before it: each line is told as the length it shares with the previous
// line's position + "/" + name, then the rest. That halves the bytes deflate has to look
// at, which takes the time.
std::string_view Field(std::string_view line, std::size_t& from)
{
    // Leaves from behind the tab, or at the line's end when there is none, which is how NextGuess
    // sees that no name follows.
    const std::size_t tab = line.find('\t', from);
    const std::string_view field =
        line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
    from = tab == std::string_view::npos ? line.size() : tab + 1;
    return field;
}

// After "3\tab\tx\n" the guess is "3/ab"; a next line "3/ab\tcd\n" then shares 4 bytes and its
// rest is "\tcd\n".
void NextGuess(std::string& guess, std::string_view line)
{
    // Never the line end: each line's rest ends with its own, which is how they are told
    // apart again.
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    std::size_t from = 0;
    const std::string_view position = Field(line, from);
    guess.assign(position);
    if (from < line.size()) {
        guess += '/';
        guess += Field(line, from);
    }
}

struct Split {
    std::string shared; // a number for each line
    std::string rests;
};

Split SplitLines(std::string_view bytes)
{
    Split split;
    split.rests.reserve(bytes.size());
    // Starts empty for each piece, so the first line shares nothing and a piece can be joined
    // without the one before it.
    std::string guess;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line =
            bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        bytes.remove_prefix(line.size());
        // mismatch is given no end for the guess, so the shorter length has to bound it.
        const std::size_t most = std::min(line.size(), guess.size());
        const auto differ =
            std::mismatch(line.begin(), line.begin() + static_cast<long>(most), guess.begin());
        const auto shared = static_cast<std::size_t>(differ.first - line.begin());
        AppendNumber(split.shared, shared);
        split.rests.append(line.substr(shared));
        NextGuess(guess, line);
    }
    return split;
}

std::string JoinLines(std::string_view shared, std::string_view rests)
{
    std::string bytes;
    std::string guess;
    // Counted by the shared lengths, not the rests: a last line without a line end may be shared
    // whole and leave an empty rest.
    while (!shared.empty()) {
        const std::uint64_t length = TakeNumber(shared);
        if (length > guess.size())
            throw DamagedBytes("a line shares more than the one before holds");
        const std::size_t end = rests.find('\n');
        const std::string_view rest =
            rests.substr(0, end == std::string_view::npos ? rests.size() : end + 1);
        rests.remove_prefix(rest.size());
        const std::size_t start = bytes.size();
        bytes.append(guess, 0, length);
        bytes.append(rest);
        // The view is taken after both appends, since they may move the buffer of bytes.
        NextGuess(guess, std::string_view(bytes).substr(start));
    }
    if (!rests.empty())
        throw DamagedBytes("bytes left after the last line");
    return bytes;
}

// Deflating takes about four times as long as reading the index: as many threads keep up.
std::size_t MostDeflatingAtOnce()
{
    // hardware_concurrency may return 0 when it does not know; the clamp makes that one thread.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

} // namespace

DeflatedCopy::DeflatedCopy(std::string_view bytes)
{
    Append(bytes);
    Finish();
}

DeflatedCopy::~DeflatedCopy()
{
    // The threads' results go with it; they hold nothing of this object's.
    for (std::future<Piece>& piece : m_deflating)
        piece.wait();
}

void DeflatedCopy::Append(std::string_view bytes)
{
    m_size += bytes.size();
    while (!bytes.empty()) {
        // Whole pieces are cut straight from the input when none is open. Cuts may fall inside a
        // line; each part is then a line of its own piece.
        if (m_open.empty() && bytes.size() >= kPiece) {
            Hand(std::string(bytes.substr(0, kPiece)));
            bytes.remove_prefix(kPiece);
            continue;
        }
        // With 10 bytes wanting in m_open, 30 new ones fill it with 10, hand it on and leave 20
        // open.
        const std::size_t taken = std::min(bytes.size(), kPiece - m_open.size());
        m_open.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (m_open.size() == kPiece)
            Hand(std::exchange(m_open, std::string()));
    }
}

void DeflatedCopy::Hand(std::string bytes)
{
    // The oldest is taken first, which keeps the pieces in order. Waiting here holds the adding
    // thread back when the others fall behind, and get throws again what a thread threw.
    while (m_deflating.size() >= MostDeflatingAtOnce()) {
        m_pieces.push_back(m_deflating.front().get());
        m_deflating.pop_front();
    }
    m_deflating.push_back(std::async(std::launch::async, &DeflatedCopy::Deflate, std::move(bytes)));
}

void DeflatedCopy::Finish()
{
    for (std::future<Piece>& piece : m_deflating)
        m_pieces.push_back(piece.get());
    m_deflating.clear();
    // Last, as these bytes came after all those handed over; they are deflated on the calling
    // thread.
    if (!m_open.empty())
        m_pieces.push_back(Deflate(std::exchange(m_open, std::string())));
}

// Static and given its own bytes, so a running thread does not depend on where the object is, even
// if it is moved.
DeflatedCopy::Piece DeflatedCopy::Deflate(std::string bytes)
{
    Piece piece;
    piece.size = bytes.size();
    Split split = SplitLines(bytes);
    // Frees the original before deflating, so that it and the deflated result are not held
    // together.
    bytes = std::string();
    piece.shared = std::move(split.shared);
    piece.shared.shrink_to_fit();
    piece.restsSize = split.rests.size();
    if (std::optional<std::string> deflated = DeflateIfSmaller(split.rests)) {
        piece.rests = std::move(*deflated);
        piece.deflated = true;
    } else {
        piece.rests = std::move(split.rests);
    }
    piece.rests.shrink_to_fit();
    return piece;
}

std::string DeflatedCopy::Inflated(const Piece& piece) const
{
    const std::string rests = piece.deflated ? Inflate(piece.rests, piece.restsSize) : piece.rests;
    std::string bytes = JoinLines(piece.shared, rests);
    // Holds steps through its input by piece.size, so the joined bytes must have just that length.
    if (bytes.size() != piece.size)
        throw DamagedBytes("a piece does not give back its length");
    return bytes;
}

std::string DeflatedCopy::Whole() const
{
    std::string bytes;
    bytes.reserve(m_size);
    for (const Piece& piece : m_pieces)
        bytes += Inflated(piece);
    return bytes;
}

// Counts finished pieces only: bytes still open or being deflated are left out until Finish.
std::size_t DeflatedCopy::heldBytes() const
{
    std::size_t bytes = 0;
    for (const Piece& piece : m_pieces)
        bytes += piece.shared.size() + piece.rests.size();
    return bytes;
}

bool DeflatedCopy::Holds(std::string_view bytes) const
{
    // Equal lengths keep the steps below within bytes; after that one piece at a time is inflated,
    // up to the first difference.
    if (bytes.size() != m_size)
        return false;
    for (const Piece& piece : m_pieces) {
        if (Inflated(piece) != bytes.substr(0, piece.size))
            return false;
        bytes.remove_prefix(piece.size);
    }
    return true;
}
