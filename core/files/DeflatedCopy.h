// A copy of a file's bytes kept small, for bytes that are wanted whole only now and
// then (the index as it was last loaded or saved, the base of a merge with what another
// program saved): an index of a million nodes takes 64-80 MB as it is and a quarter of
// that kept, each line told by what the line before did not foretell, deflated. Bytes are
// taken in any pieces as they are read or written and kept in pieces of their own by a
// few threads beside the one adding them, so that neither the whole bytes nor much time
// of the adding thread is ever needed. Any bytes come back as they were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <string_view>
#include <vector>

class DeflatedCopy {
public:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    DeflatedCopy() = default;
    explicit DeflatedCopy(std::string_view bytes);
    DeflatedCopy(DeflatedCopy&&) noexcept = default;
    DeflatedCopy& operator=(DeflatedCopy&&) noexcept = default;
    ~DeflatedCopy();

    // Adds bytes at the end.
    void Append(std::string_view bytes);
    // Waits for the pieces being deflated; before Whole or Holds.
    void Finish();

    std::uint64_t size() const { return m_size; }
    // What the kept pieces take.
    std::size_t heldBytes() const;
    // The bytes as they were added.
    std::string Whole() const;
    bool Holds(std::string_view bytes) const;

private:
    struct Piece {
        std::string shared; // for each line, how much of it the line before foretold
        std::string rests;  // the rest of every line, deflated unless that saved too little
        std::size_t restsSize = 0;
        std::size_t size = 0;
        bool deflated = false;
    };
    static Piece Deflate(std::string bytes);
    std::string Inflated(const Piece& piece) const;
    void Hand(std::string bytes);

    std::vector<Piece> m_pieces;
    std::string m_open; // the last piece, still being filled
    std::deque<std::future<Piece>> m_deflating;
    std::uint64_t m_size = 0;
};
