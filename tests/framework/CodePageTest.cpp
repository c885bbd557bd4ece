// The code page at the Qt boundary: what is decoded, what comes back, what the
// editor's line breaks become.
#include "CodePage.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between code page bytes and Qt strings, in two flavours. Plain decoding
// may lose information, as bytes that form no character turn into U+FFFD. Note text must not lose
// any, so such bytes are held as lone low surrogates and written back as they were. The remaining
// tests cover line breaks, the home prefix from the settings and file paths.
struct DecodeCase {
    const char* intent;
    std::string bytes;
    std::u16string text;
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheCharactersOrReplacementCharacters)
{
    EXPECT_EQ(FromCodePage(GetParam().bytes), QString::fromStdU16String(GetParam().text));
}

// The intent becomes the test's name, so it must be unique and made of letters, digits and
// underscores. In the case cut short, only the lead byte 81 is replaced; the 30 after it survives
// as the character 0.
INSTANTIATE_TEST_SUITE_P(
    CodePage, Decode,
    testing::Values(DecodeCase{"nominal_ascii", "ab", u"ab"},
                    DecodeCase{"nominal_two_byte", "\xD6\xD0\xCE\xC4", u"中文"},
                    DecodeCase{"nominal_four_byte", "\x94\x39\xFC\x36", u"\U0001F600"},
                    DecodeCase{"nominal_line_end_kept", "x\r\n", u"x\r\n"},
                    DecodeCase{"robustness_lead_byte_at_the_end", "ab\xB1", u"ab\uFFFD"},
                    DecodeCase{"robustness_four_byte_cut_short", "ab\x81\x30", u"ab\uFFFD0"},
                    DecodeCase{"robustness_empty", "", u""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.intent; });

TEST(CodePage, ValidBytesComeBackUnchanged)
{
    const std::string bytes = "\xC4\xEA\xB1\xA8\r\nline two\r\n\x94\x39\xFC\x36";
    EXPECT_EQ(ToCodePage(FromCodePage(bytes)), bytes);
    // Note text holds a bare \n for each break, so the original bytes return only if the break
    // they used is passed in.
    EXPECT_EQ(NoteBytesFromText(NoteTextFromBytes(bytes), "\r\n"), bytes);
}

TEST(CodePage, NoteLineBreaksAreWrittenAsAsked)
{
    // Both kinds of break read as \n, so a note that mixes them is written back with one kind
    // throughout.
    EXPECT_EQ(NoteTextFromBytes("a\r\nb\nc"), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(NoteBytesFromText(u"a\nb\n", "\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(NoteBytesFromText(u"a\nb\n", "\n"), "a\nb\n");
}

struct NoteTextCase {
    const char* intent;
    std::string bytes;
    std::u16string text;
};

class NoteText : public testing::TestWithParam<NoteTextCase> {};

TEST_P(NoteText, HoldsEveryByteAndGivesItBack)
{
    const QString text = NoteTextFromBytes(GetParam().bytes);
    EXPECT_EQ(text, QString::fromStdU16String(GetParam().text));
    EXPECT_EQ(NoteBytesFromText(text, "\r\n"), GetParam().bytes);
}

// A held byte is U+DC00 plus its value: 80 becomes U+DC80. ASCII bytes in a broken sequence stay
// characters, as the 31 in 84 31 A5 30 does. U+10080 is the pair D800 DC80, whose low half must
// not be written as byte 80. Some literals are split because a hex escape would otherwise swallow
// the next digit or letter.
INSTANTIATE_TEST_SUITE_P(
    CodePage, NoteText,
    testing::Values(
        NoteTextCase{"held_bytes_that_start_nothing",
                     "a\x80"
                     "b\xFF",
                     u"a\xDC80"
                     u"b\xDCFF"},
        NoteTextCase{"held_lead_byte_before_a_space", "\x81 x", u"\xDC81 x"},
        NoteTextCase{"held_lead_byte_before_a_line_end", "\xB1\r\n", u"\xDCB1\n"},
        NoteTextCase{"held_four_byte_code_without_character", "\x84\x31\xA5\x30",
                     u"\xDC84"
                     u"1\xDCA5"
                     u"0"},
        NoteTextCase{"held_character_cut_at_the_end", "ab\x81\x30",
                     u"ab\xDC81"
                     u"0"},
        NoteTextCase{"kept_replacement_character_itself", "\x84\x31\xA4\x37", u"\uFFFD"},
        NoteTextCase{"kept_character_beyond_the_basic_plane", "\x94\x39\xFC\x36", u"\U0001F600"},
        NoteTextCase{"kept_character_with_a_low_half_like_a_held_byte", "\x90\x30\x8D\x38",
                     u"\U00010080"},
        NoteTextCase{"empty", "", u""}),
    [](const testing::TestParamInfo<NoteTextCase>& info) { return info.param.intent; });

TEST(CodePage, OnlyLoneSurrogatesOfTheHeldRangeAreBytes)
{
    // A lone surrogate outside the range stands for no byte; the code page marks it.
    EXPECT_EQ(NoteBytesFromText(u"a\xDC7F", "\r\n"), ToCodePage(u"a\xDC7F"));
    // Two low surrogates in a row form no pair, so each is written as its own byte.
    EXPECT_EQ(NoteBytesFromText(u"\xDCFF\xDC80", "\r\n"), "\xFF\x80");
}

TEST(CodePage, Utf8SettingsAreConvertedAndCodePageSettingsKept)
{
    // These bytes are not valid UTF-8, as B1 cannot start a sequence; that tells a prefix already
    // in the code page from one to convert. A leading UTF-8 byte order mark is dropped.
    const std::string gb = "/home/me/\xB1\xCA\xBC\xC7/"; // 笔记
    EXPECT_EQ(HomePrefixInCodePage("/home/me/\xE7\xAC\x94\xE8\xAE\xB0/"), gb);
    EXPECT_EQ(HomePrefixInCodePage("\xEF\xBB\xBF/home/me/\xE7\xAC\x94\xE8\xAE\xB0/"), gb);
    EXPECT_EQ(HomePrefixInCodePage("\xEF\xBB\xBF/home/me/"), "/home/me/");
    EXPECT_EQ(HomePrefixInCodePage(gb), gb);
    EXPECT_EQ(HomePrefixInCodePage("/home/me/"), "/home/me/");
}

TEST(CodePage, OsPathIsTheLocalEncodingOfTheDecodedName)
{
    // The expected literal has the encoding the compiler gives it, so the test needs a local
    // encoding that agrees with it.
    EXPECT_EQ(OsPath("NoteDAT/\xD6\xD0.dat").string(), "NoteDAT/中.dat");
}

} // namespace
