// A copy of an index file's bytes kept compact, for bytes that are wanted whole only now
// and then (the index as it was last loaded or saved, the base of a merge with what
// another program saved): an index of a million nodes takes 64-80 MB as it is and a
// third of that here. A line names its parent by the parent's full path, which is the
// position and name of a line shortly before it, and a note's file name is mostly the one
// before it: each line is kept as what the line before did not foretell. Bytes are taken
// in any pieces as they are read or written and coded in pieces of their own by a few
// threads beside the one adding them, so that neither the whole bytes nor much time of
// the adding thread is ever needed. Any bytes come back as they were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <string_view>
#include <vector>

class CompactCopy {
public:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    CompactCopy() = default;
    explicit CompactCopy(std::string_view bytes);
    CompactCopy(CompactCopy&&) noexcept = default;
    CompactCopy& operator=(CompactCopy&&) noexcept = default;
    ~CompactCopy();

    // Adds bytes at the end.
    void Append(std::string_view bytes);
    // Waits for the pieces being coded; before Whole or Holds.
    void Finish();

    std::uint64_t size() const { return m_size; }
    // What the kept pieces take.
    std::size_t heldBytes() const;
    // The bytes as they were added.
    std::string Whole() const;
    bool Holds(std::string_view bytes) const;

private:
    struct Piece {
        std::string coded;
        std::size_t size = 0;
    };
    void Hand(std::string bytes);

    std::vector<Piece> m_pieces;
    std::string m_open; // the last piece, still being filled
    std::deque<std::future<Piece>> m_coding;
    std::uint64_t m_size = 0;
};
