#include "text/CodePageText.h"

#include <algorithm>
#include <cstdint>

namespace {

unsigned char At(std::string_view bytes, std::size_t pos)
{
    return static_cast<unsigned char>(bytes[pos]);
}

bool IsDigit(unsigned char b)
{
    return b >= 0x30 && b <= 0x39;
}
bool IsTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// Four-byte codes count up from 81 30 81 30; those of the Basic Multilingual Plane and
// those of the planes above stand for characters, the codes between and after for none.
constexpr std::uint32_t kLastBmpCode = 39419;         // 84 31 A4 39
constexpr std::uint32_t kFirstSupplementary = 189000; // 90 30 81 30, U+10000
constexpr std::uint32_t kLastSupplementary = 1237575; // E3 32 9A 35, U+10FFFF

bool IsCharacterCode(std::string_view four)
{
    const std::uint32_t code =
        ((static_cast<std::uint32_t>(At(four, 0) - 0x81) * 10 + (At(four, 1) - 0x30)) * 126 +
         (At(four, 2) - 0x81)) *
            10 +
        (At(four, 3) - 0x30);
    return code <= kLastBmpCode || (code >= kFirstSupplementary && code <= kLastSupplementary);
}

// Length of the UTF-8 sequence a byte starts, with the allowed range of its second byte
// (which rules out long forms, surrogates and codes past U+10FFFF); 0 for no start.
struct Utf8Start {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};
Utf8Start Utf8StartOf(unsigned char b)
{
    if (b < 0x80)
        return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Length of the valid UTF-8 character at pos; 0 for none, cut short ones included.
std::size_t Utf8LengthAt(std::string_view bytes, std::size_t pos)
{
    const Utf8Start start = Utf8StartOf(At(bytes, pos));
    if (start.length <= 1 || bytes.size() - pos < start.length)
        return start.length == 1 ? 1 : 0;
    const unsigned char second = At(bytes, pos + 1);
    if (second < start.low || second > start.high)
        return 0;
    for (std::size_t i = 2; i < start.length; ++i) {
        if ((At(bytes, pos + i) & 0xC0) != 0x80)
            return 0;
    }
    return start.length;
}

} // namespace

std::size_t CharacterLengthAt(std::string_view bytes, std::size_t pos)
{
    const unsigned char first = At(bytes, pos);
    if (first < 0x80)
        return 1;
    const std::size_t left = bytes.size() - pos;
    if (!IsLeadByte(first) || left < 2)
        return 0;
    const unsigned char second = At(bytes, pos + 1);
    if (IsTrailByte(second))
        return 2;
    if (!IsDigit(second) || left < 4 || !IsLeadByte(At(bytes, pos + 2)) ||
        !IsDigit(At(bytes, pos + 3)))
        return 0;
    return IsCharacterCode(bytes.substr(pos, 4)) ? 4 : 0;
}

bool EndsInsideCharacter(std::string_view bytes, std::size_t pos)
{
    const std::size_t left = bytes.size() - pos;
    if (left >= 4 || !IsLeadByte(At(bytes, pos)))
        return false;
    if (left == 1)
        return true;
    // Only a four-byte code runs on past a second byte.
    return IsDigit(At(bytes, pos + 1)) && (left == 2 || IsLeadByte(At(bytes, pos + 2)));
}

std::size_t CharacterBoundaryWithin(std::string_view bytes, std::size_t limit)
{
    std::size_t pos = 0;
    while (pos < bytes.size() && !EndsInsideCharacter(bytes, pos)) {
        const std::size_t length = std::max<std::size_t>(1, CharacterLengthAt(bytes, pos));
        if (pos + length > limit)
            break;
        pos += length;
    }
    return pos;
}

bool IsUtf8BeyondAscii(std::string_view bytes)
{
    bool beyondAscii = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8LengthAt(bytes, pos);
        if (length == 0)
            return false;
        beyondAscii = beyondAscii || length > 1;
        pos += length;
    }
    return beyondAscii;
}

std::string_view WithoutCutUtf8Character(std::string_view bytes)
{
    // A character cut short starts among the last three bytes.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const std::size_t pos = bytes.size() - back;
        if ((At(bytes, pos) & 0xC0) == 0x80)
            continue; // a continuation byte: the start lies further back
        const Utf8Start start = Utf8StartOf(At(bytes, pos));
        const bool cut =
            start.length > back &&
            (back == 1 || (At(bytes, pos + 1) >= start.low && At(bytes, pos + 1) <= start.high));
        return cut ? bytes.substr(0, pos) : bytes;
    }
    return bytes;
}

std::string_view WithoutByteOrderMark(std::string_view utf8)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return utf8.starts_with(kByteOrderMark) ? utf8.substr(kByteOrderMark.size()) : utf8;
}
