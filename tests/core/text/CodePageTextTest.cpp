// Where GB18030 characters start and end, which bytes are none, and which text is UTF-8.
#include "text/CodePageText.h"

#include "core/TestNames.h"

#include <gtest/gtest.h>

namespace {

// A length of 0 has two causes, and endsInside tells them apart: bytes that can never form a
// character, and a character begun correctly that the end cuts short.
struct CharacterCase {
    const char* intent;
    std::string bytes;
    std::size_t length; // of the character at the start; 0: none
    bool endsInside;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CharacterCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const CharacterCase& row, std::ostream* out)
{
    *out << row.intent;
}

class Character : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Character, LengthAtTheStart)
{
    EXPECT_EQ(CharacterLengthAt(GetParam().bytes, 0), GetParam().length);
    EXPECT_EQ(EndsInsideCharacter(GetParam().bytes, 0), GetParam().endsInside);
}

// GB18030 numbers four-byte codes in sequence, weighting the offsets of the bytes from 0x81, 0x30,
// 0x81 and 0x30 by 12600, 1260, 10 and 1. 84 31 A4 39 is 37800 + 1260 + 350 + 9 = 39419, U+FFFF;
// 90 30 81 30 is 189000, U+10000. The rows at both ends of the gap between them are refused. E3 32
// 9A 35 is 1237575, which is 1048575 past U+10000 and so U+10FFFF. The nul row builds its string
// by count, since a literal would end at the nul.
INSTANTIATE_TEST_SUITE_P(
    Table, Character,
    ::testing::Values(
        CharacterCase{"ascii", "a\xD6", 1, false},
        CharacterCase{"nul", std::string(1, '\0'), 1, false},
        CharacterCase{"double byte", "\xD6\xD0", 2, false},
        CharacterCase{"double byte with the lowest trail", "\x81\x40", 2, false},
        CharacterCase{"first four byte code", "\x81\x30\x81\x30", 4, false},
        CharacterCase{"last code of the basic plane", "\x84\x31\xA4\x39", 4, false},
        CharacterCase{"first code after the basic plane", "\x84\x31\xA5\x30", 0, false},
        CharacterCase{"code below the upper planes", "\x8F\x39\xFE\x39", 0, false},
        CharacterCase{"first code of the upper planes", "\x90\x30\x81\x30", 4, false},
        CharacterCase{"last code of the upper planes", "\xE3\x32\x9A\x35", 4, false},
        CharacterCase{"code past U+10FFFF", "\xE3\x32\x9A\x36", 0, false},
        CharacterCase{"0x80 starts nothing", "\x80\x40", 0, false},
        CharacterCase{"0xFF starts nothing", "\xFF\x40", 0, false},
        CharacterCase{"lead byte before a space", "\x81\x20", 0, false},
        CharacterCase{"lead byte before DEL", "\x81\x7F", 0, false},
        CharacterCase{"lead and digit before no lead byte", "\x81\x30\x20\x30", 0, false},
        CharacterCase{"lead byte at the end", "\x81", 0, true},
        CharacterCase{"lead and digit at the end", "\x81\x30", 0, true},
        CharacterCase{"three of four bytes at the end", "\x81\x30\x81", 0, true},
        CharacterCase{"lead, digit and no lead byte at the end", "\x81\x30\x20", 0, false}),
    NameByIntent());

TEST(CharacterBoundary, NeverInsideACharacter)
{
    const std::string han = "\xD6\xD0";
    // Limit 3 falls between D6 and D0, so the cut goes back to 2. The bytes at the limit do not
    // settle this alone, as D0 could also be a lead byte; it depends on where the characters
    // before it start.
    EXPECT_EQ(CharacterBoundaryWithin("ab" + han, 3), 2u);
    EXPECT_EQ(CharacterBoundaryWithin("ab" + han, 4), 4u);
    // The four-byte character covers offsets 1 to 4, so limit 4 would lose its last byte and the
    // cut goes back to 1.
    EXPECT_EQ(CharacterBoundaryWithin("a\x81\x30\x81\x30", 4), 1u);
    // A byte of no character stands alone, so a cut may follow it.
    EXPECT_EQ(CharacterBoundaryWithin("a\x80\x80", 2), 2u);
    // A character the end cuts short is left out, whatever the limit.
    EXPECT_EQ(CharacterBoundaryWithin("ab\x81\x30", 10), 2u);
}

struct Utf8Case {
    const char* intent;
    std::string bytes;
    bool utf8;
};

void PrintTo(const Utf8Case& row, std::ostream* out)
{
    *out << row.intent;
}

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, IsTextBeyondAscii)
{
    EXPECT_EQ(IsUtf8BeyondAscii(GetParam().bytes), GetParam().utf8);
}

// False covers valid text too: ASCII and the empty string have nothing beyond ASCII to show. Of
// the malformed rows, C0 AF and E0 80 AF would both decode to 0x2F, ED A0 80 to U+D800 and F4 90
// 80 80 to U+110000. In D6 D0 the lead byte D6 wants a continuation byte from 80 to BF, and D0 is
// none.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    ::testing::Values(Utf8Case{"Chinese", "/home/me/\xE7\xAC\x94\xE8\xAE\xB0/", true},
                      Utf8Case{"byte order mark and ASCII", "\xEF\xBB\xBF/home/me/", true},
                      Utf8Case{"four bytes, U+10FFFF", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"plain ASCII", "/home/me/notes/", false},
                      Utf8Case{"empty", "", false},
                      Utf8Case{"code page Chinese", "\xD6\xD0\xCE\xC4", false},
                      Utf8Case{"continuation byte alone", "a\x80", false},
                      Utf8Case{"long form of a slash", "\xC0\xAF", false},
                      Utf8Case{"long form of three bytes", "\xE0\x80\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"past U+10FFFF", "\xF4\x90\x80\x80", false},
                      Utf8Case{"cut short at the end", "\xE7\xAC\x94\xE8\xAE", false}),
    NameByIntent());

TEST(Utf8Text, ACharacterCutAtTheEndIsLeftOut)
{
    const std::string pen = "\xE7\xAC\x94";      // three bytes
    const std::string face = "\xF0\x9F\x98\x80"; // four bytes
    EXPECT_EQ(WithoutCutUtf8Character("a" + pen), "a" + pen);
    // E7 announces three bytes and only two are there, so both go, not just the last.
    EXPECT_EQ(WithoutCutUtf8Character("a" + pen.substr(0, 2)), "a");
    EXPECT_EQ(WithoutCutUtf8Character("a" + face.substr(0, 3)), "a");
    EXPECT_EQ(WithoutCutUtf8Character("a" + face.substr(0, 1)), "a");
    // What could not start a character stays, for the check to refuse.
    EXPECT_EQ(WithoutCutUtf8Character("a\xE0\x80"), "a\xE0\x80");
    EXPECT_EQ(WithoutCutUtf8Character("a\x80\x80\x80"), "a\x80\x80\x80");
    EXPECT_EQ(WithoutCutUtf8Character(""), "");

    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF" + pen), pen);
    EXPECT_EQ(WithoutByteOrderMark(pen), pen);
}

} // namespace
