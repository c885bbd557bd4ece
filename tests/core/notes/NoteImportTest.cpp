// Importing a user's file into a note: copied up to the limit, or converted from UTF-8
// and cut between two characters, with the too-large box only after a written note.
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "files/FileIo.h"
#include "notes/NoteStorage.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are written out when
    // the function returns. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ImportFixture : public ::testing::Test {
protected:
    ImportFixture()
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        fs::create_directory(m_folder / "NoteDAT");
    }
    std::string Note(const std::string& leaf) const { return "NoteDAT/" + leaf; }
    fs::path OnDisk(const std::string& leaf) const { return m_folder / ("NoteDAT/" + leaf); }

    TempFolder m_folder;
    DocumentState m_doc;
    NoteStorage m_storage{m_doc, [](std::string_view path) { return fs::path(path); }};
};

// Stands in for the code page: each character beyond ASCII becomes one double-byte
// character, "\xD6\xD0".
std::string FakeCodePageOf(std::string_view utf8)
{
    // Lead bytes (11xxxxxx) give the double-byte character and continuation bytes (10xxxxxx) give
    // nothing. For E7 AC 94 the E7 yields D6 D0 while AC and 94 are skipped, so three bytes become
    // two. The masks work whether char is signed or not.
    std::string bytes;
    for (const char c : utf8) {
        if ((c & 0x80) == 0)
            bytes += c;
        else if ((c & 0xC0) == 0xC0)
            bytes += "\xD6\xD0";
    }
    return bytes;
}

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string bytes;
    for (std::size_t i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

// Any bytes, halves of characters too, and no UTF-8 text.
std::string AnyBytes(std::size_t size)
{
    // Steps of 7 from 0x81 run through all 256 values, with a zero at index 201, so a copy that
    // stopped at a NUL would show. The first byte is a continuation byte, which no UTF-8 text can
    // start with. A shorter result is a prefix of a longer one, so AnyBytes(kNoteLimit) is also
    // what a cut source should leave.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 0x81);
    return bytes;
}

const std::string kPen = "\xE7\xAC\x94"; // U+7B14 in UTF-8
const std::string kPenHeld = "\xD6\xD0"; // what the fake makes of it
const std::string kByteOrderMark = "\xEF\xBB\xBF";

struct ImportCase {
    const char* intent;
    std::string source;
    std::string note;
    bool message;
};

void PrintTo(const ImportCase& row, std::ostream* out)
{
    *out << row.intent;
}

// The fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Importing : public ImportFixture, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(Importing, CopiesOrConvertsUpToTheLimit)
{
    WriteBytes(m_folder / "source.bin", GetParam().source);
    m_storage.CreateEmpty(Note("AAAAAAAA.dat"));

    int messages = 0;
    EXPECT_TRUE(m_storage.Import(
        m_folder / "source.bin", Note("AAAAAAAA.dat"), [&] { ++messages; }, FakeCodePageOf));
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), GetParam().note);
    EXPECT_EQ(messages, GetParam().message ? 1 : 0);
}

// The rows on converted length need an odd kNoteLimit. With a limit of 2n + 1 bytes, n characters
// and an "a" fill it exactly and bring no message; n + 1 characters take 2n + 2 bytes and are cut
// to n, leaving one byte unused rather than half a character. In the last row the bad byte lies
// beyond the part read, so the text is still converted, unlike the short row with the same bad
// byte.
INSTANTIATE_TEST_SUITE_P(
    Table, Importing,
    ::testing::Values(
        ImportCase{"empty file", "", "", false},
        ImportCase{"exactly the limit", AnyBytes(kNoteLimit), AnyBytes(kNoteLimit), false},
        ImportCase{"one byte over", AnyBytes(kNoteLimit + 1), AnyBytes(kNoteLimit), true},
        ImportCase{"far over", AnyBytes(200000), AnyBytes(kNoteLimit), true},
        ImportCase{"plain ASCII as it is", "notes\n", "notes\n", false},
        ImportCase{"code page text as it is", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4", false},
        ImportCase{"UTF-8 with one bad byte as it is", kPen + "\xFF", kPen + "\xFF", false},
        ImportCase{"UTF-8 converted", "a" + kPen + "\r\n", "a" + kPenHeld + "\r\n", false},
        ImportCase{"byte-order mark dropped", kByteOrderMark + "a" + kPen, "a" + kPenHeld, false},
        ImportCase{"byte-order mark before ASCII dropped", kByteOrderMark + "a", "a", false},
        ImportCase{"UTF-8 as long as the limit once converted",
                   Repeated(kPen, kNoteLimit / 2) + "a", Repeated(kPenHeld, kNoteLimit / 2) + "a",
                   false},
        ImportCase{"UTF-8 over the limit once converted is cut between characters",
                   Repeated(kPen, kNoteLimit / 2 + 1), Repeated(kPenHeld, kNoteLimit / 2), true},
        ImportCase{"UTF-8 far over the limit", Repeated(kPen, 100000),
                   Repeated(kPenHeld, kNoteLimit / 2), true},
        ImportCase{"only the part read decides", Repeated(kPen, 100000) + "\xFF",
                   Repeated(kPenHeld, kNoteLimit / 2), true}),
    NameByIntent());

TEST_F(ImportFixture, ImportFailsWithoutSourceAndLeavesTheNote)
{
    m_storage.CreateEmpty(Note("AAAAAAAA.dat"));
    EXPECT_FALSE(m_storage.Import(m_folder / "missing", Note("AAAAAAAA.dat"), {}, FakeCodePageOf));
    fs::create_directory(m_folder / "folder");
    EXPECT_FALSE(m_storage.Import(m_folder / "folder", Note("AAAAAAAA.dat"), {}, FakeCodePageOf));
    EXPECT_EQ(fs::file_size(OnDisk("AAAAAAAA.dat")), 0u);
}

TEST_F(ImportFixture, AHugeFileGivesItsFirstPartAsAnyOtherLargeFile)
{
    // Reported as two terabytes, holding none: only the part the note takes is read.
    WriteBytes(m_folder / "source.bin", "head");
    // Growing the file this way adds zeros after "head" as far as a reader can tell, so the note
    // is expected to hold those four bytes and kNoteLimit - 4 zeros.
    fs::resize_file(m_folder / "source.bin", std::uintmax_t{2} << 40);
    m_storage.CreateEmpty(Note("AAAAAAAA.dat"));
    int messages = 0;
    EXPECT_TRUE(m_storage.Import(
        m_folder / "source.bin", Note("AAAAAAAA.dat"), [&] { ++messages; }, FakeCodePageOf));
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), "head" + std::string(kNoteLimit - 4, '\0'));
    EXPECT_EQ(messages, 1);
}

TEST_F(ImportFixture, ImportIntoANoteThatCannotBeWrittenSaysNothingOfTheSize)
{
    // The caller reports the failure: a too-large box before it would be a second box.
    for (const std::string& source : {std::string("text"), AnyBytes(kNoteLimit + 1)}) {
        // The first source fits and the second is one byte too long. The second is the one that
        // would raise the message if the size were reported before the write into the absent
        // folder failed.
        WriteBytes(m_folder / "source.bin", source);
        int messages = 0;
        EXPECT_FALSE(m_storage.Import(
            m_folder / "source.bin", "Missing/AAAAAAAA.dat", [&] { ++messages; }, FakeCodePageOf));
        EXPECT_EQ(messages, 0);
    }
}

} // namespace
