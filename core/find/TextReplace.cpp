/*
 * Builds a new string from the stretches between matches and the replacement, taking the length of
 * a match from the pattern's needle; the source text is never changed.
 */
#include "find/TextReplace.h"

ReplacedText ReplaceMatches(const FindPattern& pattern, std::string_view text,
                            std::string_view replacement)
{
    ReplacedText replaced;
    const std::size_t needle = pattern.Needle().size();
    std::size_t from = 0;
    for (std::size_t at = pattern.Next(text); at != FindPattern::npos;
         at = pattern.Next(text, from)) {
        if (replaced.matches++ == 0)
            replaced.text.reserve(text.size() + replacement.size());
        replaced.text.append(text.substr(from, at - from));
        replaced.text.append(replacement);
        // The search goes on after the match: ab in xabyab, replaced by c, moves from to 3, then
        // to 6, and gives xcyc.
        from = at + needle;
    }
    if (replaced.matches > 0)
        replaced.text.append(text.substr(from));
    return replaced;
}

std::string ReplaceMatchAt(const FindPattern& pattern, std::string_view text, std::size_t at,
                           std::string_view replacement)
{
    std::string replaced(text.substr(0, at));
    replaced.append(replacement);
    replaced.append(text.substr(at + pattern.Needle().size()));
    return replaced;
}
