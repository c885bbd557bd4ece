// A copy of an index file's bytes kept compact, for bytes that are wanted whole only now
// and then (the index as it was last loaded or saved, the base of a merge with what
// another program saved): an index of a million nodes takes 64-80 MB as it is and a
// third of that here. A line names its parent by the parent's full path, which is the
// position and name of a line shortly before it, and a note's file name is mostly the one
// before it: each line is kept as what the line before did not foretell. Bytes are taken
// in any pieces as they are read or written and coded a piece of their own at a time, so
// that the whole bytes are never needed (coding a million lines takes about a tenth of a
// second, deflating them nearly a second). Any bytes come back as they were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CompactCopy {
public:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    CompactCopy() = default;
    explicit CompactCopy(std::string_view bytes);

    // Adds bytes at the end.
    void Append(std::string_view bytes);
    // Codes what is left of the last piece; before Whole or Holds.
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
    std::vector<Piece> m_pieces;
    std::string m_open; // the last piece, still being filled
    std::uint64_t m_size = 0;
};
