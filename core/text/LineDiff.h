// Which lines of one text another one keeps, drops and adds: the shortest such edit
// (Myers' algorithm), so that what the user sees marked is what changed. Lines keep
// their line ends when compared: a note whose lines now end otherwise differs in all of
// them, as its bytes do.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class LineChange { Same, Removed, Added };

struct DiffLine {
    LineChange change = LineChange::Same;
    std::string_view line; // with its line end, a view into the text it came from
};

// Past this many lines removed and added, between the lines both texts begin and end
// with, the difference is told as every line between them removed and added again: the
// search would cost the square of it.
inline constexpr std::size_t kMaxDiffEdits = 4000;

// Every line of both texts in order: those of before that after keeps (Same), those it
// drops (Removed, each before the lines added in their place) and those it adds.
std::vector<DiffLine> DiffLines(std::string_view before, std::string_view after,
                                std::size_t maxEdits = kMaxDiffEdits);

// The first line removed or added; none when the texts have the same lines.
std::optional<DiffLine> FirstDifference(std::string_view before, std::string_view after);

// The lines of text, each with its line end (LF, or CR LF); the last needs none.
std::vector<std::string_view> SplitLines(std::string_view text);

// The line without its LF or CR LF.
std::string_view WithoutLineEnd(std::string_view line);
