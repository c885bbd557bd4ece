/*
 * Recognizes a conflict copy purely by its name, without touching the disk. Each of the two forms
 * has a parser that checks the whole mark, cuts it out and joins what stood before it to the
 * extension after it. ConflictCopyOriginal tries them in turn and takes off one mark;
 * IsConflictCopyOf repeats that until the wanted name turns up or no mark is left.
 */
#include "sharing/ConflictCopyName.h"

#include <cstddef>

namespace {

// A range past the end gives false, so callers may ask at offsets the text may not reach. A count
// of 0 gives true, so an empty number has to be ruled out separately.
bool Digits(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The part after a copy's mark: nothing or an extension, as the tools keep it.
bool IsExtension(std::string_view rest)
{
    // One dot at most: ".txt" passes, "." and ".tar.gz" do not.
    return rest.empty() || (rest.size() > 1 && rest[0] == '.' && rest.find('.', 1) == rest.npos);
}

// "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT": the device is a short id of capitals
// and digits.
std::optional<std::string> SyncConflictOriginal(std::string_view name)
{
    static constexpr std::string_view kMark = ".sync-conflict-";
    // The last mark is the outermost one, so a copy of a copy loses its newest mark first.
    const std::size_t mark = name.rfind(kMark);
    if (mark == name.npos || mark == 0)
        return std::nullopt;
    const std::size_t stamp = mark + kMark.size();
    // The order matters: substr throws when it starts past the end, and each Digits before it
    // proves that the name reaches that far.
    if (!Digits(name, stamp, 8) || name.substr(stamp + 8, 1) != "-" ||
        !Digits(name, stamp + 9, 6) || name.substr(stamp + 15, 1) != "-")
        return std::nullopt;
    std::size_t end = stamp + 16;
    const std::size_t device = end;
    while (end < name.size() && ((name[end] >= 'A' && name[end] <= 'Z') || Digits(name, end, 1)))
        ++end;
    const std::string_view rest = name.substr(end);
    if (end == device || !IsExtension(rest))
        return std::nullopt;
    return std::string(name.substr(0, mark)) + std::string(rest);
}

// The text in the brackets: "[WHO's ]conflicted copy [USER ]YYYY-MM-DD[ HHMMSS][ (N)]".
bool IsConflictedCopyNote(std::string_view note)
{
    static constexpr std::string_view kWords = "conflicted copy ";
    const std::size_t words = note.find(kWords);
    if (words == note.npos || (words > 0 && note[words - 1] != ' '))
        return false;
    std::string_view tail = note.substr(words + kWords.size());
    // The date is the last one in the text: a user's name before it may hold anything.
    for (std::size_t at = tail.size(); at-- > 0;) {
        // With "2024-01-02 030405 (1)", the date takes 10 bytes, the time with its space 7, and "
        // (1)" remains, whose number is "1".
        if (!Digits(tail, at, 4) || tail.substr(at + 4, 1) != "-" || !Digits(tail, at + 5, 2) ||
            tail.substr(at + 7, 1) != "-" || !Digits(tail, at + 8, 2))
            continue;
        if (at > 0 && tail[at - 1] != ' ')
            return false;
        std::string_view after = tail.substr(at + 10);
        if (after.size() >= 7 && after[0] == ' ' && Digits(after, 1, 6))
            after.remove_prefix(7);
        if (after.size() >= 4 && after.starts_with(" (") && after.back() == ')') {
            const std::string_view number = after.substr(2, after.size() - 3);
            if (!number.empty() && Digits(number, 0, number.size()))
                after = {};
        }
        return after.empty();
    }
    return false;
}

// "NAME (… conflicted copy …).EXT"
std::optional<std::string> ConflictedCopyOriginal(std::string_view name)
{
    const std::size_t close = name.rfind(')');
    if (close == name.npos)
        return std::nullopt;
    const std::string_view rest = name.substr(close + 1);
    // The bracket's own: a number after the date has brackets inside it.
    std::size_t open = name.rfind(" (", close);
    // Steps back once, from " (1" to the bracket that holds the words.
    if (open != name.npos && open > 0 &&
        name.substr(open, close - open).find("conflicted copy") == std::string_view::npos)
        open = name.rfind(" (", open - 1);
    if (open == name.npos || open == 0 || !IsExtension(rest) ||
        !IsConflictedCopyNote(name.substr(open + 2, close - open - 2)))
        return std::nullopt;
    return std::string(name.substr(0, open)) + std::string(rest);
}

} // namespace

std::optional<std::string> ConflictCopyOriginal(std::string_view name)
{
    if (auto original = SyncConflictOriginal(name))
        return original;
    return ConflictedCopyOriginal(name);
}

bool IsConflictCopyOf(std::string_view name, std::string_view original)
{
    // Each pass shortens the name, so the loop ends. A name is not a copy of itself, since the
    // first comparison comes after a mark is cut.
    std::optional<std::string> made = ConflictCopyOriginal(name);
    while (made) {
        if (*made == original)
            return true;
        made = ConflictCopyOriginal(*made);
    }
    return false;
}
