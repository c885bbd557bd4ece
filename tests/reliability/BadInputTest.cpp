// Hostile input through every loader: bytes of no character, NUL bytes, a 200 MB index,
// a 2 GB note of which only the shown part is read, 10 MB lines, and a settings file
// naming a home the program cannot use. Nothing crashes, hangs or reads more than needed.
#include "core/TempFolder.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "notes/NoteStorage.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kNote = "NoteDAT/AAAAAAAA.dat";

fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// None of the files imported here is UTF-8 text, so none is converted.
std::string NoConversion(std::string_view utf8)
{
    ADD_FAILURE() << "converted as UTF-8";
    return std::string(utf8);
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::size_t CountNodes(const DocumentState& doc)
{
    std::size_t count = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        ++count;
    return count;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        fs::create_directory(m_folder / "NoteDAT");
    }

    TempFolder m_folder;
    DocumentState m_doc;
    NoteStorage m_storage{m_doc, Identity};
};

struct HostileBytes {
    const char* intent;
    std::string bytes;
};

void PrintTo(const HostileBytes& row, std::ostream* out)
{
    *out << row.intent;
}

class EveryLoader : public BadInput, public ::testing::WithParamInterface<HostileBytes> {};

TEST_P(EveryLoader, TakesTheBytesWithoutLosingAny)
{
    const std::string& bytes = GetParam().bytes;
    WriteBytes(m_folder / "hostile.nid", bytes);
    WriteBytes(m_folder / "Plumaro.ini", bytes);
    WriteBytes(m_folder / kNote, bytes);

    // Read from the file, the index holds what its bytes in memory give.
    LoadIndexFile(m_doc, m_folder / "hostile.nid");
    DocumentState fromBytes;
    LoadIndex(fromBytes, bytes);
    EXPECT_EQ(StoreIndex(m_doc), StoreIndex(fromBytes));

    const std::string prefix = ReadHomePrefix(m_folder / "Plumaro.ini");
    EXPECT_EQ(prefix, HomePrefixFromBytes(bytes));

    const NoteHead head = m_storage.ReadHead(kNote);
    EXPECT_EQ(head.fileSize, bytes.size());
    EXPECT_EQ(head.shown, bytes.substr(0, head.shown.size()));
    EXPECT_EQ(head.shown.find('\0'), std::string::npos);

    EXPECT_TRUE(
        m_storage.Import(m_folder / "hostile.nid", "NoteDAT/AAAAAAAB.dat", nullptr, NoConversion));
    EXPECT_EQ(ReadWholeFile(m_folder / "NoteDAT/AAAAAAAB.dat"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryLoader,
    ::testing::Values(
        HostileBytes{"bytes of no character", "\x80\xFF\tname\xFE\t\x81\x30\r\n\xA0"},
        HostileBytes{"a lead byte at the very end", "\tname\tNoteDAT/A.dat\r\n\xB1"},
        HostileBytes{"NUL bytes in every field", std::string("\0\t\0name\t\0\r\n\0", 11)},
        HostileBytes{"only NUL bytes", std::string(64, '\0')},
        HostileBytes{"only line ends", "\r\r\n\n\r"},
        HostileBytes{"four-byte characters cut by the line end", "\t\x81\x30\r\n\x81\r\n"}));

TEST_F(BadInput, A200MegabyteIndexLoadsWhole)
{
    // Long lines keep the node count, and so the memory, moderate.
    const std::string line = "/top\t" + std::string(2000, 'n') + "\tNoteDAT/AAAAAAAA.dat\r\n";
    const std::size_t lines = 200'000'000 / line.size() + 1;
    {
        std::ofstream file(m_folder / "big.nid", std::ios::binary);
        for (std::size_t i = 0; i < lines; ++i)
            file << line;
    }
    ASSERT_GE(fs::file_size(m_folder / "big.nid"), 200'000'000u);
    LoadIndexFile(m_doc, m_folder / "big.nid");
    EXPECT_EQ(CountNodes(m_doc), lines);
    EXPECT_EQ(m_doc.m_pHead->m_strName.size(), 2000u);
}

TEST_F(BadInput, A2GigabyteNoteIsReadOnlyAsFarAsShown)
{
    const fs::path note = m_folder / kNote;
    WriteBytes(note, "head of a huge note\r\n");
    // Sparse: the file takes no room on disk, and reading all of it would take seconds.
    fs::resize_file(note, std::uint64_t{2} << 30);

    const NoteHead head = m_storage.ReadHead(kNote);
    EXPECT_EQ(head.fileSize, std::uint64_t{2} << 30);
    EXPECT_TRUE(head.TooLarge());
    EXPECT_EQ(head.shown, "head of a huge note\r\n"); // the zero bytes after it stop the show

    bool toldTooLarge = false;
    EXPECT_TRUE(m_storage.Import(
        note, "NoteDAT/AAAAAAAB.dat", [&] { toldTooLarge = true; }, NoConversion));
    EXPECT_TRUE(toldTooLarge);
    EXPECT_EQ(fs::file_size(m_folder / "NoteDAT/AAAAAAAB.dat"), kNoteLimit);
}

TEST_F(BadInput, TenMegabyteLinesLoadAndAreCut)
{
    const std::string name(10 << 20, '\xB1');
    WriteBytes(m_folder / "long.nid", "\t" + name + "\t" + kNote + "\r\n\tshort\t\r\n");
    LoadIndexFile(m_doc, m_folder / "long.nid");
    ASSERT_EQ(CountNodes(m_doc), 2u);
    EXPECT_EQ(m_doc.m_pHead->m_strName, name);
    EXPECT_EQ(m_doc.m_pHead->m_strFile, kNote);

    WriteBytes(m_folder / "Plumaro.ini", std::string(10 << 20, '/') + "\r\n");
    EXPECT_THROW(ReadHomePrefix(m_folder / "Plumaro.ini"), SettingsFileTooLong);

    // Pairs of lead bytes: the show stops on a character boundary within the limit.
    WriteBytes(m_folder / kNote, name);
    const NoteHead head = m_storage.ReadHead(kNote);
    EXPECT_EQ(head.shown.size(), kNoteLimit - 1);
    EXPECT_EQ(head.fileSize, name.size());
}

TEST_F(BadInput, AHomeThatCannotBeUsedFailsEveryNoteWrite)
{
    // A home below a regular file: no one, root included, can make anything there.
    WriteBytes(m_folder / "file", "x");
    WriteBytes(m_folder / "Plumaro.ini", (m_folder / "file").string() + "/\r\n");
    m_doc.m_strHome = ReadHomePrefix(m_folder / "Plumaro.ini");
    const std::optional<std::string> free = m_storage.FindFreeFileName();
    ASSERT_TRUE(free);
    EXPECT_THROW(m_storage.CreateEmpty(*free), FileError);
    EXPECT_THROW(m_storage.Write(*free, "note"), FileError);
    EXPECT_THROW(m_storage.ReadHead(*free), FileError);
    EXPECT_FALSE(m_storage.Import(m_folder / "Plumaro.ini", *free, nullptr, NoConversion));
    EXPECT_EQ(ReadWholeFile(m_folder / "file"), "x");
}

} // namespace
