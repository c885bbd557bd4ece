/*
 * Compares two texts line by line and lists what was kept, dropped and added. DiffLines splits
 * both texts, sets aside the lines they share at the start and end, and numbers the rest for
 * ShortestEdit, whose backward list of changes it then replays over the lines. The lines are views
 * throughout, so both texts must outlive the result.
 */
#include "text/LineDiff.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

namespace {

// Each distinct line as a number, so that the search compares numbers.
struct NumberedLines {
    std::vector<int> before;
    std::vector<int> after;
};

// One map serves both texts, so equal numbers mean equal lines across them. Lines X, Y, X against
// Y, Z become 0, 1, 0 and 1, 2.
NumberedLines Number(std::span<const std::string_view> before,
                     std::span<const std::string_view> after)
{
    std::unordered_map<std::string_view, int> numbers;
    numbers.reserve(before.size() + after.size());
    NumberedLines numbered;
    const auto number = [&numbers](std::span<const std::string_view> lines, std::vector<int>& to) {
        to.reserve(lines.size());
        for (const std::string_view line : lines)
            to.push_back(numbers.emplace(line, static_cast<int>(numbers.size())).first->second);
    };
    number(before, numbered.before);
    number(after, numbered.after);
    return numbered;
}

// The edit of a into b found by Myers' greedy search, as the changes from the end back;
// none when it takes more than maxEdits lines.
std::optional<std::vector<LineChange>> ShortestEdit(const std::vector<int>& a,
                                                    const std::vector<int>& b, std::size_t maxEdits)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // Dropping all of a and adding all of b takes a.size() + b.size() edits, so more rounds than
    // that are never needed.
    const int most = static_cast<int>(std::min<std::size_t>(a.size() + b.size(), maxEdits));
    // Shifts diagonals, which may be negative, to indexes from 0. The spare slot at each end lets
    // round 0 read at(1) even when most is 0; its initial 0 starts the search at x = 0.
    const int offset = most + 1;
    std::vector<int> furthest(static_cast<std::size_t>(2 * most + 3), 0);
    // After each round d, the furthest x on every diagonal -d..d.
    std::vector<std::vector<int>> rounds;
    const auto at = [&furthest, offset](int k) -> int& {
        return furthest[static_cast<std::size_t>(k + offset)];
    };
    int edits = -1;
    for (int d = 0; d <= most && edits < 0; ++d) {
        // After d edits only diagonals of d's parity can be reached. Stepping by 2 leaves the
        // neighbours at k - 1 and k + 1 as the previous round set them, so one array is enough.
        for (int k = -d; k <= d; k += 2) {
            // Diagonal k is x - y. Coming from k + 1 adds a line of b and leaves x alone; coming
            // from k - 1 drops a line of a and moves x on by one. The further of the two wins, and
            // a tie goes to the drop.
            int x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            int y = x - k;
            // Equal lines cost no edit, so the path runs on through them.
            while (x < n && y < m &&
                   a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
            if (x >= n && y >= m)
                edits = d;
        }
        // Keeps just the 2d + 1 diagonals of this round, with diagonal k at index k + d; the walk
        // back relies on that layout.
        rounds.emplace_back(furthest.begin() + (offset - d), furthest.begin() + (offset + d + 1));
    }
    if (edits < 0)
        return std::nullopt;

    // Walks back from the end of both texts, undoing one edit per round. For 0, 1 against 1, 2 it
    // collects Added, Same, Removed: read backwards, drop 0, keep 1, add 2.
    std::vector<LineChange> changes;
    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int>& before = rounds[static_cast<std::size_t>(d - 1)];
        const auto prev = [&before, d](int k) {
            return before[static_cast<std::size_t>(k + d - 1)];
        };
        const int k = x - y;
        // Must make the same choice as the forward search, ties included, or the walk leaves the
        // path that was found.
        const bool down = k == -d || (k != d && prev(k - 1) < prev(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = prev(prevK);
        const int prevY = prevX - prevK;
        const int startX = down ? prevX : prevX + 1;
        // The kept lines came after this round's edit, so going backwards they are recorded before
        // it.
        while (x > startX) {
            changes.push_back(LineChange::Same);
            --x;
            --y;
        }
        changes.push_back(down ? LineChange::Added : LineChange::Removed);
        x = prevX;
        y = prevY;
    }
    changes.insert(changes.end(), static_cast<std::size_t>(x), LineChange::Same);
    return changes;
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text)
{
    // Text that ends in a line end yields no empty line after it, and empty text yields no lines.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view WithoutLineEnd(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line;
}

std::vector<DiffLine> DiffLines(std::string_view before, std::string_view after,
                                std::size_t maxEdits)
{
    const std::vector<std::string_view> a = SplitLines(before);
    const std::vector<std::string_view> b = SplitLines(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // Measured against what the head left over, so no line counts twice: X against X, X has a head
    // of 1 and a tail of 0, and the second X is added.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    std::vector<DiffLine> lines;
    lines.reserve(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < head; ++i)
        lines.push_back({LineChange::Same, a[i]});
    const std::span<const std::string_view> middleA(a.data() + head, a.size() - head - tail);
    const std::span<const std::string_view> middleB(b.data() + head, b.size() - head - tail);
    const NumberedLines numbered = Number(middleA, middleB);
    std::optional<std::vector<LineChange>> changes =
        ShortestEdit(numbered.before, numbered.after, maxEdits);
    if (!changes) {
        // Added goes in first because the list is read from its back, which puts the removed lines
        // first.
        changes.emplace(middleB.size(), LineChange::Added);
        changes->insert(changes->end(), middleA.size(), LineChange::Removed);
    }
    // The changes were found from the end back.
    std::size_t ia = 0;
    std::size_t ib = 0;
    // Same uses up a line on both sides, Removed one of middleA and Added one of middleB, which
    // keeps both indexes in step with the edit.
    for (auto change = changes->rbegin(); change != changes->rend(); ++change) {
        switch (*change) {
        case LineChange::Same:
            lines.push_back({LineChange::Same, middleA[ia++]});
            ++ib;
            break;
        case LineChange::Removed:
            lines.push_back({LineChange::Removed, middleA[ia++]});
            break;
        case LineChange::Added:
            lines.push_back({LineChange::Added, middleB[ib++]});
            break;
        }
    }
    for (std::size_t i = a.size() - tail; i < a.size(); ++i)
        lines.push_back({LineChange::Same, a[i]});
    // Within each run of changed lines, the lines dropped before those put in their place.
    for (auto run = lines.begin(); run != lines.end();) {
        const auto end = std::find_if(
            run, lines.end(), [](const DiffLine& line) { return line.change == LineChange::Same; });
        // Stable, so each side keeps its own order: added p, removed q, added r becomes q, p, r.
        std::stable_partition(
            run, end, [](const DiffLine& line) { return line.change == LineChange::Removed; });
        // Steps over the Same line that ended the run, unless the list ended there.
        run = end == lines.end() ? end : end + 1;
    }
    return lines;
}

std::optional<DiffLine> FirstDifference(std::string_view before, std::string_view after)
{
    // Since a run lists its removed lines first, an added line comes back only when the first run
    // removes nothing.
    for (const DiffLine& line : DiffLines(before, after))
        if (line.change != LineChange::Same)
            return line;
    return std::nullopt;
}
