/*
 * Codes index lines as their difference from the line before and gives the exact bytes back.
 * Append cuts what it is given into blocks of kPiece bytes, Code turns each into a string that can
 * be decoded alone, and Finish codes the shorter rest; Whole and Holds then run Decode over the
 * pieces in order. Code and Decode both start a piece with an empty guess and file name and must
 * reach the same guess after every line, so a change to one needs its match in the other.
 */
#include "index/CompactCopy.h"

#include "history/Compression.h"

#include <algorithm>

namespace {

// A line is position TAB name TAB file CR LF, with no other TAB: it is kept as a number,
// twice the length its position shares with the guess (the line before's position + "/"
// + its name), then the rest of the position, TAB, the name, TAB, the length its file
// shares with the file before, the rest of the file and LF. Any other line is kept as
// twice its length plus one, then its bytes.
struct Line {
    // Views into the line given to Usual, valid as long as its bytes are; file leaves out the CR
    // LF.
    std::string_view position, name, file;
};

// Leaves fields untouched when the answer is false. A line that a piece's end cuts before its LF
// is not usual, so that part is kept byte for byte.
bool Usual(std::string_view line, Line& fields)
{
    if (!line.ends_with("\r\n"))
        return false;
    line.remove_suffix(2);
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return false;
    fields = {line.substr(0, first), line.substr(first + 1, second - first - 1),
              line.substr(second + 1)};
    return true;
}

// What the next line's position is likely to begin with. The line end never: every kept
// line's rest ends with its own, which is how lines are told apart again.
void NextGuess(std::string& guess, std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    // A line without a tab becomes the guess whole; a TAB b TAB c gives a/b, just as Code builds
    // it from the fields of a usual line.
    guess.assign(line.substr(0, tab));
    if (tab != std::string_view::npos) {
        const std::size_t end = line.find('\t', tab + 1);
        guess += '/';
        guess += line.substr(tab + 1, end == std::string_view::npos ? end : end - tab - 1);
    }
}

std::size_t Shared(std::string_view a, std::string_view b)
{
    const std::size_t most = std::min(a.size(), b.size());
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(most), b.begin()).first -
        a.begin());
}

// After the line /A TAB B TAB 1.txt the guess is /A/B. A next line /A/B TAB C TAB 1.txt shares all
// 4 bytes of its position and all 5 of its file, so it is kept as 8, TAB, C, TAB, 5, LF.
std::string Code(std::string_view bytes)
{
    std::string coded;
    coded.reserve(bytes.size() / 2);
    std::string guess;
    std::string file;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line =
            bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        bytes.remove_prefix(line.size());
        if (Line fields; Usual(line, fields)) {
            const std::size_t shared = Shared(fields.position, guess);
            AppendNumber(coded, std::uint64_t{shared} * 2);
            coded.append(fields.position.substr(shared));
            coded += '\t';
            coded.append(fields.name);
            coded += '\t';
            const std::size_t sameFile = Shared(fields.file, file);
            AppendNumber(coded, sameFile);
            coded.append(fields.file.substr(sameFile));
            coded += '\n';
            file.assign(fields.file);
            guess.assign(fields.position);
            guess += '/';
            guess.append(fields.name);
        } else {
            AppendNumber(coded, std::uint64_t{line.size()} * 2 + 1);
            coded.append(line);
            NextGuess(guess, line);
        }
    }
    // The room reserved was a rough half of the input; the piece is kept for long, so the spare is
    // offered back.
    coded.shrink_to_fit();
    return coded;
}

// Gives the text before end and moves coded past end itself. Decode takes each number off first,
// so the search starts at text and not at a number's bytes.
std::string_view TakeUntil(std::string_view& coded, char end)
{
    const std::size_t at = coded.find(end);
    if (at == std::string_view::npos)
        throw DamagedBytes("a kept line has no end");
    const std::string_view taken = coded.substr(0, at);
    coded.remove_prefix(at + 1);
    return taken;
}

std::string Decode(std::string_view coded, std::size_t size)
{
    std::string bytes;
    bytes.reserve(size);
    std::string guess;
    std::string file;
    while (!coded.empty()) {
        const std::uint64_t number = TakeNumber(coded);
        const std::size_t start = bytes.size();
        if (number % 2) {
            const std::uint64_t length = number / 2;
            if (length > coded.size())
                throw DamagedBytes("a kept line is cut short");
            bytes.append(coded.substr(0, length));
            coded.remove_prefix(length);
        } else {
            // append would quietly stop at the end of guess, so a count that is too large has to
            // be caught here.
            if (number / 2 > guess.size())
                throw DamagedBytes("a kept line shares more than was guessed");
            bytes.append(guess, 0, number / 2);
            bytes.append(TakeUntil(coded, '\t'));
            bytes += '\t';
            bytes.append(TakeUntil(coded, '\t'));
            bytes += '\t';
            const std::uint64_t sameFile = TakeNumber(coded);
            // resize would fill up a longer count with zero bytes instead of failing.
            if (sameFile > file.size())
                throw DamagedBytes("a kept line shares more than the file before");
            // The name before is turned into this one in place: from 12.txt to 13.txt, 1 byte
            // stays and 3.txt is added.
            file.resize(sameFile);
            file.append(TakeUntil(coded, '\n'));
            bytes.append(file);
            bytes += "\r\n";
        }
        NextGuess(guess, std::string_view(bytes).substr(start));
    }
    if (bytes.size() != size)
        throw DamagedBytes("a kept piece does not give back its length");
    return bytes;
}

} // namespace

CompactCopy::CompactCopy(std::string_view bytes)
{
    Append(bytes);
    Finish();
}

void CompactCopy::Append(std::string_view bytes)
{
    m_size += bytes.size();
    while (!bytes.empty()) {
        // Whole pieces are coded where they are, without a copy.
        if (m_open.empty() && bytes.size() >= kPiece) {
            m_pieces.push_back(Piece{Code(bytes.substr(0, kPiece)), kPiece});
            bytes.remove_prefix(kPiece);
            continue;
        }
        // m_open is always short of kPiece here, so at least one byte is taken and the loop ends.
        // With 1048570 bytes open and 10 arriving, 6 fill the piece and 4 begin the next.
        const std::size_t taken = std::min(bytes.size(), kPiece - m_open.size());
        m_open.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (m_open.size() == kPiece) {
            m_pieces.push_back(Piece{Code(m_open), kPiece});
            m_open.clear();
        }
    }
}

void CompactCopy::Finish()
{
    // Nothing open adds no piece, so a second call is harmless. Append may go on after a Finish,
    // which leaves a short piece in the middle; hence each piece carries its own size.
    if (m_open.empty())
        return;
    m_pieces.push_back(Piece{Code(m_open), m_open.size()});
    m_open = std::string();
}

std::size_t CompactCopy::heldBytes() const
{
    std::size_t bytes = 0;
    for (const Piece& piece : m_pieces)
        bytes += piece.coded.size();
    return bytes;
}

std::string CompactCopy::Whole() const
{
    std::string bytes;
    bytes.reserve(m_size);
    for (const Piece& piece : m_pieces)
        bytes += Decode(piece.coded, piece.size);
    return bytes;
}

bool CompactCopy::Holds(std::string_view bytes) const
{
    // With the lengths equal, the pieces are decoded and compared one at a time, so the whole copy
    // is never built and the first difference ends the work.
    if (bytes.size() != m_size)
        return false;
    for (const Piece& piece : m_pieces) {
        if (Decode(piece.coded, piece.size) != bytes.substr(0, piece.size))
            return false;
        bytes.remove_prefix(piece.size);
    }
    return true;
}
