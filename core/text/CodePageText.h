// How bytes fall into characters: GB18030, the code page all text is kept in, and UTF-8,
// which files written on Linux hold. Nothing here converts; that happens at the Qt
// boundary.
#pragma once

#include <cstddef>
#include <string_view>

// True for a byte that starts a character of two or four bytes.
inline bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// Length of the GB18030 character at pos: 1, 2 or 4. 0 when the bytes there are no
// character: a byte that starts none, a four-byte code without a character, or a
// character the end of bytes cuts short (EndsInsideCharacter tells that case apart).
std::size_t CharacterLengthAt(std::string_view bytes, std::size_t pos);
// True when the bytes from pos end before the character they begin does.
bool EndsInsideCharacter(std::string_view bytes, std::size_t pos);
// The longest start of bytes, at most limit long, that ends between two characters; a
// byte of no character counts alone. A character cut short at the end is left out.
std::size_t CharacterBoundaryWithin(std::string_view bytes, std::size_t limit);

// True for valid UTF-8 with at least one byte beyond ASCII (a byte-order mark counts):
// text a Linux program wrote, where the code page would show it as wrong characters.
bool IsUtf8BeyondAscii(std::string_view bytes);
// The bytes less a UTF-8 character their end cuts short, for text read only in part.
std::string_view WithoutCutUtf8Character(std::string_view bytes);
// UTF-8 text less the byte-order mark some editors put first.
std::string_view WithoutByteOrderMark(std::string_view utf8);
