// Merging a sync tool's conflict copy of the index into the open tree. The copy is the
// index as another computer saved it; the version both computers last had is looked for
// among the versions this computer kept of the index, and where none fits, what only the
// copy has is added.
#pragma once

#include "merge/IndexMerge.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class History;

// Whether bytes read as an index: lines of text, each with a position, a name and a
// file, the position empty or a full path. A copy of something else is left alone.
bool LooksLikeIndex(std::string_view bytes);

// Of the kept versions (newest first, as the history lists them), the one the copy and
// ours most likely branched off: the one with the fewest lines that it or the copy has
// alone, and it or ours has alone, together. Every version between the branch and
// either side is as near; of those the oldest, the branch itself: a newer one would turn
// what the other side added since into what this one removed. The copy may be ours as
// written here and ours the other computer's (the tool kept that one under the name).
// None when no version shares a line with either.
std::optional<std::size_t> CommonVersion(std::string_view copy, std::string_view ours,
                                         const std::vector<std::string>& versions);

// The common version's bytes; none (an empty index) without one.
std::string CommonBase(std::string_view copy, std::string_view ours,
                       const std::vector<std::string>& kept);

// The copy merged into ours three ways from its common version among kept, or, without
// one, from an empty index: every node of either is kept, those both have once.
MergeResult MergeConflictCopy(std::string_view copy, const std::vector<std::string>& kept,
                              const DocumentState& ours, std::string_view mark);

// The newest versions kept of the index, up to limit, newest first; those that cannot
// be read (damaged, or the history itself) are left out, so that a merge falls back to
// adding.
std::vector<std::string> KeptVersions(History& history, const std::filesystem::path& index,
                                      std::size_t limit);
