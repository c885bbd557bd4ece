// A file's content as the history stores it: its hash, and where its pieces lie with
// the hash of each. Worked out before the database is touched, so that no other
// program waits for the hashing.
#pragma once

#include "history/Sha256.h"

#include <cstddef>
#include <string_view>
#include <vector>

struct ContentPiece {
    std::size_t offset;
    std::size_t size;
    Sha256Digest hash;
};

struct ContentPieces {
    std::size_t size = 0;
    Sha256Digest hash{};
    std::vector<ContentPiece> pieces;
};

// The pieces of bytes, whose hash is known already: a content that turns out to be kept
// already is hashed once, and never cut.
ContentPieces DescribeContent(std::string_view bytes, const Sha256Digest& hash);
