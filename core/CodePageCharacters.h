// Where characters begin and end in code-page bytes (GB18030: one, two or four bytes a
// character), for cutting and matching text without splitting a character.
#pragma once

#include <cstddef>
#include <string_view>

inline bool IsCodePageLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

inline bool IsCodePageDigit(unsigned char b)
{
    return b >= 0x30 && b <= 0x39;
}

// Bytes below 0x30 are never the second, third or fourth byte of a character, so each
// stands alone and a character starts right after it: text can be re-synchronised there.
inline bool StandsAloneInCodePage(unsigned char b)
{
    return b < 0x30;
}

// Length of the character at pos; a byte that starts no valid character counts as one
// of its own. A character cut off by the end of bytes has length 0.
inline std::size_t CharacterLength(std::string_view bytes, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t left = bytes.size() - pos;
    if (!IsCodePageLeadByte(at(pos)))
        return 1;
    if (left < 2)
        return 0;
    const unsigned char second = at(pos + 1);
    if (IsCodePageDigit(second)) {
        if (left < 4)
            return 0;
        return IsCodePageLeadByte(at(pos + 2)) && IsCodePageDigit(at(pos + 3)) ? 4 : 1;
    }
    const bool trail = (second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE);
    return trail ? 2 : 1;
}

// The first character boundary at or after target, walking from from (a boundary). When
// target falls inside a character cut off by the end, the end of bytes.
inline std::size_t CharacterBoundaryAtOrAfter(std::string_view bytes, std::size_t from,
                                              std::size_t target)
{
    std::size_t pos = from;
    while (pos < target) {
        const std::size_t length = CharacterLength(bytes, pos);
        if (length == 0)
            return bytes.size();
        pos += length;
    }
    return pos;
}

// Whether bytes are whole characters: their last character is not cut off.
inline bool IsWholeCharacters(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = CharacterLength(bytes, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}
