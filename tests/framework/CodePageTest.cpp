// The code page at the Qt boundary: what is decoded, what comes back, what the
// editor's line breaks become.
#include "CodePage.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(NoteBytesFromText(NoteTextFromBytes(bytes)), bytes);
}

TEST(CodePage, NoteLineBreaksAreCrLfOnDisk)
{
    EXPECT_EQ(NoteTextFromBytes("a\r\nb"), QStringLiteral("a\nb"));
    EXPECT_EQ(NoteBytesFromText(u"a\nb\n"), "a\r\nb\r\n");
}

TEST(CodePage, ExactEncodingRefusesWhatIsNoCharacter)
{
    EXPECT_EQ(ToCodePageExactly(u"a中\U0001F600"),
              std::optional<std::string>("a\xD6\xD0\x94\x39\xFC\x36"));
    EXPECT_EQ(ToCodePageExactly(u""), std::optional<std::string>(""));
    const QChar highAtTheEnd[] = {u'a', QChar(0xD800)};
    EXPECT_EQ(ToCodePageExactly(QStringView(highAtTheEnd, 2)), std::nullopt);
    const QChar lowAlone[] = {QChar(0xDC80), u'a'};
    EXPECT_EQ(ToCodePageExactly(QStringView(lowAlone, 2)), std::nullopt);
}

TEST(CodePage, OsPathIsTheLocalEncodingOfTheDecodedName)
{
    EXPECT_EQ(OsPath("NoteDAT/\xD6\xD0.dat").string(), "NoteDAT/中.dat");
}

} // namespace
