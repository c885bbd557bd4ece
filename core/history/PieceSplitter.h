// Where a file's bytes are cut into the pieces the history stores once each. A cut
// depends only on the bytes around it, so an edit changes the pieces it falls in and
// leaves every other piece, before and after it, as it was. Text is cut between lines,
// so that an edited line changes one piece; a line too long to wait for is cut inside.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// No piece is shorter, except the last: smaller pieces would cost more in rows than
// they save in bytes.
inline constexpr std::size_t kMinPieceSize = 1024;
// What a piece holds on average beyond the shortest.
inline constexpr std::size_t kMeanPieceGrowth = 2048;
// A line longer than this is cut inside where its bytes say.
inline constexpr std::size_t kLongLine = 4096;
// No piece is longer: a run of bytes that never gives a cut (one byte repeated) is cut
// here, and each such piece is then stored once.
inline constexpr std::size_t kMaxPieceSize = 64 * 1024;

// The pieces' lengths, in order; they add up to the length of bytes (none for none).
std::vector<std::size_t> PieceLengths(std::string_view bytes);
