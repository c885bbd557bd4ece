// The note storage rules: settings file, free names, the show limit, saves.
#include "notes/NoteStorage.h"

#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "history/FileSave.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed before the function returns, and the next
// statement already finds the bytes on disk. Binary mode keeps CR LF and NUL as given, and an
// existing file is emptied first.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Handed to the storage as its path converter. It changes nothing, so the home prefix plus a note
// name is byte for byte the path that the tests touch on disk.
fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// ---- settings file ----

struct SettingsCase {
    const char* intent;
    std::string bytes;
    std::string prefix;
};

// googletest finds this by argument-dependent lookup. Without it a failing row would be printed as
// a raw dump of the struct's bytes instead of its intent.
void PrintTo(const SettingsCase& row, std::ostream* out)
{
    *out << row.intent;
}

class SettingsBytes : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsBytes, GiveTheHomePrefix)
{
    EXPECT_EQ(HomePrefixFromBytes(GetParam().bytes), GetParam().prefix);
}

// Rows with a NUL give the length explicitly, because a plain literal would end at the NUL:
// "/n/\0/rest" is 9 bytes. The row with "/n/\r\n\0x" fixes the order of steps: the text is cut at
// the NUL first, which leaves "/n/\r\n", and then the line end goes. Dropping line ends first
// would find 'x' at the end and keep them.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBytes,
    ::testing::Values(
        SettingsCase{"nominal folder with separator", "/home/li/notes/", "/home/li/notes/"},
        SettingsCase{"empty file gives empty prefix", "", ""},
        SettingsCase{"CR LF line end is dropped", "/n/\r\n", "/n/"},
        SettingsCase{"LF line end is dropped", "/n/\n", "/n/"},
        SettingsCase{"several line ends are dropped", "/n/\r\n\r\n\n", "/n/"},
        SettingsCase{"spaces and TABs are kept", " /n/ \t", " /n/ \t"},
        SettingsCase{"space before line end is kept", "/n/ \r\n", "/n/ "},
        SettingsCase{"inner line end is kept", "/a\r\nb/", "/a\r\nb/"},
        SettingsCase{"NUL ends the prefix", std::string("/n/\0/rest", 9), "/n/"},
        SettingsCase{"line end before NUL is dropped", std::string("/n/\r\n\0x", 7), "/n/"},
        SettingsCase{"code page bytes are kept", "/\xD6\xD0\xCE\xC4/", "/\xD6\xD0\xCE\xC4/"}),
    NameByIntent());

class SettingsFile : public ::testing::Test {
protected:
    TempFolder m_folder;
    // Built from m_folder, so it has to be declared after it. The file itself does not exist until
    // a test makes it, and two of the tests rely on that or put a folder there.
    fs::path m_file = m_folder / "Plumaro.ini";
};

TEST_F(SettingsFile, AcceptsUpTo4096Bytes)
{
    // One slash, limit minus 2 letters and one slash make exactly kSettingsLimit bytes, the
    // largest size that is accepted.
    const std::string longest = "/" + std::string(kSettingsLimit - 2, 'x') + "/";
    WriteBytes(m_file, longest);
    EXPECT_EQ(ReadHomePrefix(m_file), longest);

    // Line ends count towards the size of the file, not of the prefix.
    WriteBytes(m_file, longest + "\n");
    EXPECT_THROW(ReadHomePrefix(m_file), SettingsFileTooLong);
}

TEST_F(SettingsFile, MissingFileNamesItself)
{
    // Caught by hand instead of with EXPECT_THROW, since the cause and the path inside the error
    // are checked too. FAIL() leaves the test if nothing was thrown.
    try {
        ReadHomePrefix(m_file);
        FAIL() << "a missing settings file was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::FileNotFound);
        EXPECT_EQ(error.path(), m_file.string());
    }
}

TEST_F(SettingsFile, FolderInsteadOfFileFails)
{
    fs::create_directory(m_file);
    EXPECT_THROW(ReadHomePrefix(m_file), FileError);
}

// ---- free names ----

class FreeName : public ::testing::Test {
protected:
    // The home prefix ends in a separator because the storage joins prefix and note name as plain
    // text. It is set after m_storage has been built, which works because the storage looks at the
    // document on each call; later tests change m_strHome the same way.
    FreeName()
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        fs::create_directory(m_folder / "NoteDAT");
    }
    // Makes an empty file in the note folder. The name search goes by names, so the content does
    // not matter.
    void Touch(const std::string& leaf) { WriteBytes(m_folder / ("NoteDAT/" + leaf), ""); }

    TempFolder m_folder;
    DocumentState m_doc;
    // Must stay below m_doc, which it is built from and goes on reading.
    NoteStorage m_storage{m_doc, Identity};
};

TEST_F(FreeName, CountsUpFromTheFirstName)
{
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAA.dat");
    // Asking for a free name reserves nothing. The name counts as taken once a file or a node
    // carries it, so the test has to make the file before it asks again.
    Touch("AAAAAAAA.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

// The search starts from the first name each time and does not continue after the highest one in
// use: with B and C taken, A is still given.
TEST_F(FreeName, FillsTheFirstGap)
{
    Touch("AAAAAAAB.dat");
    Touch("AAAAAAAC.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAA.dat");
}

TEST_F(FreeName, LastPositionRunsThroughCapitalsAndSignsWithoutBackslash)
{
    // 'A'..'Z', '[', ']', '^', '_', '`': 31 characters, then the next position. Small
    // letters never come: "AAAAAAAa.dat" would be "AAAAAAAA.dat" to some file systems.
    std::string alphabet;
    for (char c = 'A'; c <= '`'; ++c)
        if (c != '\\')
            alphabet += c;
    // Checks the test's own table: the codes 65 to 96 are 32 characters, and leaving out the
    // backslash makes 31.
    ASSERT_EQ(alphabet.size(), 31u);
    // Each round takes the name it has just been given, so the next round can only succeed if the
    // counter moves on by exactly one character.
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        EXPECT_EQ(m_storage.FindFreeFileName(),
                  "NoteDAT/AAAAAAA" + std::string(1, alphabet[i]) + ".dat");
        Touch("AAAAAAA" + std::string(1, alphabet[i]) + ".dat");
    }
    // All 31 endings are in use now, so the last position goes back to 'A' and the one before it
    // moves from 'A' to 'B'.
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAABA.dat");
}

// Each row fills just one of the two names, so a failure tells whether the folder listing or the
// node list was compared with regard to case.
struct AnyCaseCase {
    const char* intent;
    std::string onDisk;   // a file in NoteDAT; empty: none
    std::string nodeFile; // a node's note name; empty: none
};

void PrintTo(const AnyCaseCase& row, std::ostream* out)
{
    *out << row.intent;
}

// Takes WithParamInterface instead of TestWithParam, because FreeName already derives from
// testing::Test and a second copy of that base would be ambiguous.
class NameInAnyCase : public FreeName, public ::testing::WithParamInterface<AnyCaseCase> {};

TEST_P(NameInAnyCase, IsTaken)
{
    if (!GetParam().onDisk.empty())
        Touch(GetParam().onDisk);
    if (!GetParam().nodeFile.empty())
        ListOf(m_doc, {{"", "a", GetParam().nodeFile}});
    // Whatever the spelling, the row's name stands for "AAAAAAAA.dat", so the answer is the second
    // name.
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameInAnyCase,
    ::testing::Values(AnyCaseCase{"file in small letters", "aaaaaaaa.dat", ""},
                      AnyCaseCase{"file with a capital extension", "AAAAAAAA.DAT", ""},
                      AnyCaseCase{"file in mixed case", "AaAaAaAa.DaT", ""},
                      AnyCaseCase{"node in small letters", "", "notedat/aaaaaaaa.dat"},
                      AnyCaseCase{"node in capitals", "", "NOTEDAT/AAAAAAAA.DAT"}),
    NameByIntent());

TEST_F(FreeName, SmallLettersOfAnOldNotebookTakeTheirCapitalName)
{
    // Names from before: "AAAAAAAa.dat" made beside "AAAAAAAA.dat" takes only one name.
    Touch("AAAAAAAA.dat");
    // Compared without regard to case this is "AAAAAAAA.dat" again and uses up nothing more, while
    // "AAAAAAAb.dat" uses up "AAAAAAAB.dat". Three files therefore block two names, and C is next.
    Touch("AAAAAAAa.dat");
    Touch("AAAAAAAb.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAC.dat");
}

TEST_F(FreeName, NameOfANodeIsTakenEvenWithoutItsFile)
{
    // A and C are taken by nodes that have no file, B by a file that has no node, so both sources
    // must be merged to arrive at D. The node with an empty note name blocks nothing.
    ListOf(m_doc,
           {{"", "a", "NoteDAT/AAAAAAAA.dat"}, {"", "b", ""}, {"", "c", "NoteDAT/AAAAAAAC.dat"}});
    Touch("AAAAAAAB.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAD.dat");
}

TEST_F(FreeName, SeveralFromOneListingInCounterOrder)
{
    ListOf(m_doc, {{"", "a", "NoteDAT/AAAAAAAD.dat"}});
    Touch("AAAAAAAB.dat");
    // B is taken on disk and D by a node, so the three names are A, C and E. They must differ from
    // one another although none of them has been created yet.
    EXPECT_EQ(m_storage.FindFreeFileNames(3),
              (std::vector<std::string>{"NoteDAT/AAAAAAAA.dat", "NoteDAT/AAAAAAAC.dat",
                                        "NoteDAT/AAAAAAAE.dat"}));
    // Asking for no names is allowed and gives an empty list.
    EXPECT_EQ(m_storage.FindFreeFileNames(0), std::vector<std::string>{});
}

TEST_F(FreeName, FolderOfThatNameIsTaken)
{
    fs::create_directory(m_folder / "NoteDAT/AAAAAAAA.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

TEST_F(FreeName, DanglingLinkIsTaken)
{
    // A check that follows links, such as fs::exists, would report this name as absent because the
    // target is missing. The entry itself is what takes the name.
    fs::create_symlink(m_folder / "nowhere", m_folder / "NoteDAT/AAAAAAAA.dat");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

TEST_F(FreeName, LeftoverTemporaryFilesAreNoNotes)
{
    Touch("AAAAAAAA.dat");
    // Holds a note name in the middle, yet B must stay free: a name counts when the whole leaf
    // matches, not when a part of it does.
    Touch(".AAAAAAAB.dat.plumaro-x1Y2z3");
    Touch(".AAAAAAAA.dat.plumaro-abcdef");
    Touch("AAAAAAAC.dat.plumaro-abcdef");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

// Near misses, all of which leave the first name free: seven letters instead of eight, another
// extension, and one character too many at the end.
TEST_F(FreeName, OtherNamesInTheFolderDoNotMatter)
{
    Touch("AAAAAAA.dat");
    Touch("AAAAAAAA.txt");
    Touch("AAAAAAAA.dat~");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAA.dat");
}

TEST_F(FreeName, MissingNoteFolderGivesTheFirstNameAndCreationSaysSo)
{
    fs::remove(m_folder / "NoteDAT");
    const std::optional<std::string> name = m_storage.FindFreeFileName();
    // ASSERT, since the optional is dereferenced below and an empty one must end the test here.
    ASSERT_EQ(name, "NoteDAT/AAAAAAAA.dat");
    try {
        m_storage.CreateEmpty(*name);
        FAIL() << "a note was created in a missing folder";
    } catch (const FileError& error) {
        // A missing folder is BadPath, unlike a missing file in a folder that exists, which is
        // FileNotFound. The search itself does not report the missing folder, so creation is where
        // it shows.
        EXPECT_EQ(error.cause(), FileErrorCause::BadPath);
        EXPECT_EQ(error.path(), m_doc.m_strHome + *name);
    }
}

TEST_F(FreeName, NoteFolderThatIsAFileHoldsNothing)
{
    // fs::remove takes away a folder only when it is empty, which NoteDAT still is here. Then a
    // plain file can take its name.
    fs::remove(m_folder / "NoteDAT");
    WriteBytes(m_folder / "NoteDAT", "x");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAA.dat");
}

TEST_F(FreeName, PrefixWithoutSeparatorIsGluedToTheFolder)
{
    // No separator is added, so the prefix ending in "Notes" and the name "NoteDAT/..." meet as
    // "NotesNoteDAT/...". The empty NoteDAT folder from the fixture also exists; a result of A
    // would mean that the wrong folder was listed.
    m_doc.m_strHome = (m_folder / "Notes").string();
    fs::create_directory(m_folder / "NotesNoteDAT");
    WriteBytes(m_folder / "NotesNoteDAT/AAAAAAAA.dat", "");
    EXPECT_EQ(m_storage.FindFreeFileName(), "NoteDAT/AAAAAAAB.dat");
}

TEST_F(FreeName, PrefixIsTurnedIntoTheOsName)
{
    // The storage never opens code-page paths itself.
    std::vector<std::string> asked;
    NoteStorage storage(m_doc, [&](std::string_view path) {
        // Stored as a string of its own, because the view need not stay valid after the call.
        asked.emplace_back(path);
        return Identity(path);
    });
    storage.FindFreeFileName();
    ASSERT_FALSE(asked.empty());
    // The first path to be converted is the folder to list, without a separator at its end.
    EXPECT_EQ(asked.front(), m_doc.m_strHome + "NoteDAT");
}

// ---- creating and reading notes ----

class NoteFiles : public FreeName {
protected:
    // Note() gives the name as a node stores it, relative to the home prefix; OnDisk() gives the
    // real path of the same file, for checks that go round the storage.
    std::string Note(const std::string& leaf) const { return "NoteDAT/" + leaf; }
    fs::path OnDisk(const std::string& leaf) const { return m_folder / ("NoteDAT/" + leaf); }
};

TEST_F(NoteFiles, CreationNeverEmptiesAnExistingFile)
{
    WriteBytes(OnDisk("AAAAAAAA.dat"), "kept");
    // Creation must fail if the name is taken, even though FindFreeFileName was asked before:
    // another program may have made the file in between.
    EXPECT_THROW(m_storage.CreateEmpty(Note("AAAAAAAA.dat")), FileError);
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), "kept");

    m_storage.CreateEmpty(Note("AAAAAAAB.dat"));
    EXPECT_EQ(fs::file_size(OnDisk("AAAAAAAB.dat")), 0u);
}

struct HeadCase {
    const char* intent;
    std::string bytes;
    // TooLarge() and CutShort() are separate questions. A 5-byte note with a NUL after "ab" shows
    // 2 bytes and is cut short, but it is not too large.
    std::size_t shown; // bytes shown from the start
    bool tooLarge;
};

void PrintTo(const HeadCase& row, std::ostream* out)
{
    *out << row.intent;
}

class ShownHead : public NoteFiles, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(ShownHead, StopsAtLimitCharacterOrNul)
{
    const HeadCase& row = GetParam();
    WriteBytes(OnDisk("AAAAAAAA.dat"), row.bytes);
    const NoteHead head = m_storage.ReadHead(Note("AAAAAAAA.dat"));
    EXPECT_EQ(head.shown, row.bytes.substr(0, row.shown));
    // The size is that of the whole file, not of the part shown; CutShort() is expected to be true
    // exactly when the two differ.
    EXPECT_EQ(head.fileSize, row.bytes.size());
    EXPECT_EQ(head.TooLarge(), row.tooLarge);
    EXPECT_EQ(head.CutShort(), row.shown < row.bytes.size());
}

const std::string kHan = "\xD6\xD0";              // a double-byte character
const std::string kFourByte = "\x81\x30\x81\x30"; // a four-byte character
const std::string kFill(kNoteLimit - 1, 'a');     // one byte short of the limit

// kFill puts the next byte at the last place within the limit. A double-byte character after it
// would end one byte over, so the text stops at limit minus 1. Starting from kFill.substr(1) the
// same character ends exactly at the limit and stays. Four bytes after kFill.substr(2) reach limit
// plus 1, so all four are left out and limit minus 3 remain. CR LF is treated as one character in
// the same way, while a CR followed by another letter stands alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownHead,
    ::testing::Values(
        HeadCase{"empty note", "", 0, false},
        HeadCase{"exactly the limit shown whole", std::string(kNoteLimit, 'a'), kNoteLimit, false},
        HeadCase{"one byte over is cut", std::string(kNoteLimit + 1, 'a'), kNoteLimit, true},
        HeadCase{"double byte across the limit is left out", kFill + kHan + "b", kNoteLimit - 1,
                 true},
        HeadCase{"double byte ending at the limit is kept", kFill.substr(1) + kHan + "b",
                 kNoteLimit, true},
        HeadCase{"four byte across the limit is left out", kFill.substr(2) + kFourByte,
                 kNoteLimit - 3, true},
        HeadCase{"lone trail byte counts alone", kFill + "\x80" + kHan, kNoteLimit, true},
        HeadCase{"CR LF across the limit is left out whole", kFill + "\r\n", kNoteLimit - 1, true},
        HeadCase{"a lone CR at the limit is shown", kFill + "\rb", kNoteLimit, true},
        HeadCase{"NUL ends the shown text", std::string("ab\0cd", 5), 2, false},
        HeadCase{"invalid pair counts as single bytes", "x\x81\x7F", 3, false},
        HeadCase{"incomplete character at the end is held back", "ab\x81", 2, false}),
    NameByIntent());

TEST_F(NoteFiles, TailIsReadFromTheOffset)
{
    WriteBytes(OnDisk("AAAAAAAA.dat"), "0123456789");
    EXPECT_EQ(m_storage.ReadTail(Note("AAAAAAAA.dat"), 4), "456789");
    // An offset past the end is no error; there is simply nothing left to read.
    EXPECT_EQ(m_storage.ReadTail(Note("AAAAAAAA.dat"), 20), "");
}

TEST_F(NoteFiles, ANoteLargerThanMemoryIsAReadErrorNamingIt)
{
    // Reported as two terabytes, holding none: shown in part, never read whole.
    WriteBytes(OnDisk("AAAAAAAA.dat"), "head");
    // Growing the file this way changes its size without writing data, so on file systems with
    // sparse files it needs hardly any room. The braces make the shift a 64-bit one; shifting a
    // plain int by 40 would be undefined.
    fs::resize_file(OnDisk("AAAAAAAA.dat"), std::uintmax_t{2} << 40);
    EXPECT_EQ(m_storage.ReadHead(Note("AAAAAAAA.dat")).fileSize, std::uint64_t{2} << 40);
    // Both ways of reading get the same checks. Reading from offset 4 still asks for nearly the
    // whole two terabytes, so it has to fail like a full read, with TooLarge and not with an
    // allocation error.
    for (const auto& read : {std::function([&] { m_storage.Read(Note("AAAAAAAA.dat")); }),
                             std::function([&] { m_storage.ReadTail(Note("AAAAAAAA.dat"), 4); })}) {
        try {
            read();
            FAIL() << "a note larger than memory was read";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), FileErrorCause::TooLarge);
            EXPECT_EQ(error.path(), m_doc.m_strHome + "NoteDAT/AAAAAAAA.dat");
        }
    }
}

TEST_F(NoteFiles, MissingNoteNamesHomeAndFile)
{
    try {
        m_storage.ReadHead(Note("AAAAAAAA.dat"));
        FAIL() << "a missing note was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::FileNotFound);
        EXPECT_EQ(error.path(), m_doc.m_strHome + "NoteDAT/AAAAAAAA.dat");
    }
}

// ---- saving ----

struct HomeCase {
    const char* intent;
    std::string home;
    std::string file;
    // True when the file part steps above the home prefix at some point, or when the joined path
    // is absolute only because of the file part.
    bool leaves;
};

void PrintTo(const HomeCase& row, std::ostream* out)
{
    *out << row.intent;
}

class NoteOutsideHome : public ::testing::TestWithParam<HomeCase> {};

// Compares strings only; the folders in the table need not exist.
TEST_P(NoteOutsideHome, IsJudgedByTheText)
{
    EXPECT_EQ(NoteLeavesHome(GetParam().home, GetParam().file), GetParam().leaves);
}

// Prefix and name are joined before they are judged. "/n/." and "./x.dat" give "/n/../x.dat",
// which climbs, though neither part does so alone. ".." and "NoteDAT/..." give "..NoteDAT/...", an
// ordinary folder name. "/n/" and "/etc/passwd" give "/n//etc/passwd", which is still below /n.
// Going out and back in counts as leaving, even if the path ends inside the home folder again.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteOutsideHome,
    ::testing::Values(
        HomeCase{"nominal: a made name", "/home/li/notes/", "NoteDAT/AAAAAAAA.dat", false},
        HomeCase{"nominal: a made name in the current folder", "", "NoteDAT/AAAAAAAA.dat", false},
        HomeCase{"nominal: a made name after a glued prefix", "/home/li/Notes",
                 "NoteDAT/AAAAAAAA.dat", false},
        HomeCase{"nominal: a made name after a prefix of dots", "..", "NoteDAT/AAAAAAAA.dat",
                 false},
        HomeCase{"nominal: a relative home that climbs itself", "../notes/", "NoteDAT/A.dat",
                 false},
        HomeCase{"nominal: a climb that stays inside", "/n/", "NoteDAT/../other.txt", false},
        HomeCase{"nominal: dots and doubled separators", "/n/", ".//NoteDAT/./A.dat", false},
        HomeCase{"nominal: a leading separator after a folder prefix", "/n/", "/etc/passwd", false},
        HomeCase{"nominal: a name with dots that is no climb", "/n/", "..NoteDAT/...dat", false},
        HomeCase{"climbs: a parent folder", "/n/", "../.bashrc", true},
        HomeCase{"climbs: out through the note folder", "/n/", "NoteDAT/../../.bashrc", true},
        HomeCase{"climbs: out of the current folder", "", "../x.dat", true},
        HomeCase{"climbs: a glued prefix ending in a dot", "/n/.", "./x.dat", true},
        HomeCase{"climbs: out and back in", "/home/li/notes/", "../notes/NoteDAT/A.dat", true},
        HomeCase{"absolute: with an empty prefix", "", "/home/li/.ssh/config", true},
        HomeCase{"nominal: a leading separator glued to a relative prefix", "notes", "/etc/passwd",
                 false}),
    NameByIntent());

TEST_F(NoteFiles, NoteOutsideTheHomeFolderIsNeverWritten)
{
    fs::create_directory(m_folder / "home");
    // Moves the home one level down, so that "../outside.txt" names a file which exists and could
    // be written by the system's own rules. The refusal must come from the storage.
    m_doc.m_strHome = (m_folder / "home").string() + "/";
    WriteBytes(m_folder / "outside.txt", "the user's own file");
    const std::string file = "../outside.txt";
    // Such a note can still be read and shown; the rule is about writing.
    EXPECT_EQ(m_storage.ReadHead(file).shown, "the user's own file");
    try {
        m_storage.Write(file, "over");
        FAIL() << "a note outside the home folder was written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::AccessDenied);
        EXPECT_EQ(error.path(), m_doc.m_strHome + file);
    }
    EXPECT_EQ(ReadWholeFile(m_folder / "outside.txt"), "the user's own file");
}

TEST_F(NoteFiles, WriteReplacesTheWholeNote)
{
    WriteBytes(OnDisk("AAAAAAAA.dat"), "a longer old text");
    m_storage.Write(Note("AAAAAAAA.dat"), "new");
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), "new");
    // Writing an empty text leaves an empty file. It does not delete the note.
    m_storage.Write(Note("AAAAAAAA.dat"), "");
    EXPECT_EQ(fs::file_size(OnDisk("AAAAAAAA.dat")), 0u);
}

TEST_F(NoteFiles, WriteIntoMissingFolderIsABadPath)
{
    try {
        // Stays inside the home folder by its text, so it gets past that check and fails on the
        // missing folder, which Write does not create.
        m_storage.Write("Missing/AAAAAAAA.dat", "x");
        FAIL() << "wrote into a missing folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::BadPath);
        EXPECT_EQ(error.path(), m_doc.m_strHome + "Missing/AAAAAAAA.dat");
    }
}

TEST_F(NoteFiles, FailedWriteInReadOnlyFolderLeavesTheOldNote)
{
    const std::string old = "old note \xD6\xD0\r\n";
    WriteBytes(OnDisk("AAAAAAAA.dat"), old);
    // The child runs under another user id, so it needs read and search rights on the outer folder
    // to reach the note at all.
    fs::permissions(m_folder.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Nobody has the right to write here, so no new file can be made beside the note and nothing
    // can be renamed over it.
    fs::permissions(m_folder / "NoteDAT", fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    // The write runs in a child that is not root, since root may write anywhere.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                std::_Exit(2);
            try {
                m_storage.Write(Note("AAAAAAAA.dat"), "new");
            } catch (const FileError& error) {
                // The exit code tells what happened: 0 for the expected refusal, 2 if root rights
                // could not be given up, 3 for another cause, 4 if the write went through. _Exit
                // runs no destructors, so the child's copy of the fixture leaves the shared folder
                // alone. The group is changed before the user, since after setuid the right to
                // change it would be gone.
                std::_Exit(error.cause() == FileErrorCause::AccessDenied ? 0 : 3);
            }
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "");
    // Gives the rights back before the checks, so that the folder can be emptied afterwards.
    fs::permissions(m_folder / "NoteDAT", fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), old);
    // One entry means that the failed write left no temporary file beside the note.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "NoteDAT"), fs::directory_iterator()),
              1);
}

TEST_F(NoteFiles, SizeLimitHitMidWriteLeavesTheOldNote)
{
    const std::string old(3000, 'o');
    WriteBytes(OnDisk("AAAAAAAA.dat"), old);
    // By default this signal ends the process. Ignored, it lets the write call fail with an error
    // that the storage can report. It has to be set before the limit is lowered.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Lies between the 3000 old bytes and the 10000 new ones, so the write starts well and fails
    // on the way. Only the soft limit is lowered, because an ordinary user could not raise the
    // hard limit again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        m_storage.Write(Note("AAAAAAAA.dat"), std::string(10000, 'n'));
        // Not FAIL(), which would return at once and leave the small limit and the ignored signal
        // in force for the tests that follow.
        ADD_FAILURE() << "the write went past the size limit";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::DiskFull);
        EXPECT_EQ(error.path(), m_doc.m_strHome + "NoteDAT/AAAAAAAA.dat");
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "NoteDAT"), fs::directory_iterator()),
              1);
}

} // namespace

namespace {

TEST_F(NoteFiles, ManyNotesAtOnceAreWrittenAndHandedToTheHistoryWithTheirOldBytes)
{
    WriteBytes(OnDisk("AAAAAAAA.dat"), "old a");
    WriteBytes(OnDisk("AAAAAAAB.dat"), "old b");
    std::vector<std::pair<std::string, std::string>> handed; // written, replaced
    // Collects what the history is given. The replaced bytes are read here, after the storage has
    // been asked to overwrite the file, and must still be the old ones.
    m_storage.SetSaveTaker([&handed](FileSave save) {
        const std::string& written = std::get<std::string>(save.written);
        handed.emplace_back(written, save.replaced ? save.replaced->Read() : "<none>");
    });
    const std::string a = Note("AAAAAAAA.dat");
    const std::string b = Note("AAAAAAAB.dat");
    // The two notes that must fail stand between two good ones, so a run that stopped at the first
    // error would never reach "new b".
    const std::vector<NoteStorage::NoteToWrite> notes{{a, "new a"},
                                                      {"../outside.dat", "never"},
                                                      {"Missing/AAAAAAAA.dat", "no folder"},
                                                      {b, "new b"}};
    WorkProgress progress;

    const auto errors = m_storage.WriteAll(notes, &progress);

    EXPECT_FALSE(errors[0]);
    // The results stand in the order of the notes, and an empty one means success. ASSERT protects
    // the dereference that follows.
    ASSERT_TRUE(errors[1]);
    EXPECT_EQ(errors[1]->cause(), FileErrorCause::AccessDenied);
    ASSERT_TRUE(errors[2]);
    EXPECT_EQ(errors[2]->cause(), FileErrorCause::BadPath);
    EXPECT_EQ(errors[2]->path(), m_doc.m_strHome + "Missing/AAAAAAAA.dat");
    EXPECT_FALSE(errors[3]);
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAA.dat")), "new a");
    EXPECT_EQ(ReadWholeFile(OnDisk("AAAAAAAB.dat")), "new b");
    // Failed notes are not handed over, and the good ones arrive in the order of the list, each
    // with its own old bytes.
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{"new a", "old a"},
                                                                        {"new b", "old b"}}));
    // Failed notes count as done too; otherwise the progress would stop at 2 of 4.
    EXPECT_EQ(progress.Done(), 4u);
}

} // namespace
