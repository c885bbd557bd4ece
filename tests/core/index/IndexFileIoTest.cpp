// Loading and storing index files on disk, and the whole-file functions beneath.
#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed at the end of the statement, and the
// bytes are in the file before the caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowers the largest file size this process may write, for the scope's length.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
        // error that the code under test can report.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard limit stays as it was, because a process without
        // privileges could not raise it again in the destructor.
        const rlimit lowered{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit is restored before the signal handler, so there is no moment when the low limit
    // holds and the signal could end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the limit and the handler a second time, at the end of its own life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// Each test gets its own folder and an empty document. m_old and m_oldBytes are the same two nodes
// as a list and as stored bytes, so a change to one needs the same change to the other.
class IndexFileOnDisk : public ::testing::Test {
protected:
    TempFolder m_folder;
    DocumentState m_doc;
    const std::vector<NodeFields> m_old{{"", "A", "NoteDAT/AAAAAAAA.dat"}, {"/A", "B", ""}};
    const std::string m_oldBytes = "\tA\tNoteDAT/AAAAAAAA.dat\r\n/A\tB\t\r\n";
};

TEST_F(IndexFileOnDisk, StoresAndLoadsAFile)
{
    ListOf(m_doc, m_old);
    // Set beforehand, so that the check after the store shows the store cleared it.
    m_doc.m_bTreeModified = true;
    const fs::path file = m_folder / "book.nid";
    StoreIndexFile(m_doc, file);
    EXPECT_FALSE(m_doc.m_bTreeModified);
    EXPECT_EQ(ReadWholeFile(file), m_oldBytes);

    DocumentState loaded;
    // Starts as true for the same reason: a load that left the flag alone would be noticed.
    loaded.m_bTreeModified = true;
    LoadIndexFile(loaded, file);
    EXPECT_EQ(Fields(loaded), m_old);
    EXPECT_FALSE(loaded.m_bTreeModified);
}

TEST_F(IndexFileOnDisk, ReadsAFileLargerThanOnePieceAsItsBytes)
{
    // Several megabytes of lines of every length and line end, so that the pieces the
    // file is read in end inside lines, fields and CR LF pairs.
    std::string bytes;
    // Runs until 5,242,880 bytes are reached. Names are 0 to 96 bytes long. The line end depends
    // on i: 5 gives CR and X, where the CR takes the X into the line and ends it; 3 gives LF; 1
    // gives CR LF. For 15 the first test wins.
    for (int i = 0; bytes.size() < (std::size_t{5} << 20); ++i) {
        const std::string name(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
        bytes += "/A/" + std::to_string(i % 7) + "\t" + name + "\t";
        bytes += i % 5 == 0 ? "\rX" : i % 3 == 0 ? "\n" : "\r\n";
    }
    const fs::path file = m_folder / "large.nid";
    WriteBytes(file, bytes);
    DocumentState fromDisk;
    LoadIndexFile(fromDisk, file);
    DocumentState fromBytes;
    // The same bytes loaded from memory in one go are the measure for the load from disk.
    LoadIndex(fromBytes, bytes);
    EXPECT_EQ(Fields(fromDisk), Fields(fromBytes));
    EXPECT_EQ(StoreIndex(fromDisk), StoreIndex(fromBytes));
}

TEST_F(IndexFileOnDisk, MissingFileNamesCauseAndFileAndKeepsTheList)
{
    ListOf(m_doc, m_old);
    // The second node is made current, so that a load resetting it to null or to the head would
    // show.
    m_doc.m_pCurrent = m_doc.m_pHead->m_pNext;
    m_doc.m_bTreeModified = true;
    const fs::path missing = m_folder / "missing.nid";
    try {
        LoadIndexFile(m_doc, missing);
        FAIL() << "loading a missing file succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::FileNotFound);
        EXPECT_EQ(error.path(), missing.string());
    }
    // A load that fails must leave the list, the current node and the flag as they were, so the
    // file has to be read before the document is touched.
    EXPECT_EQ(Fields(m_doc), m_old);
    EXPECT_EQ(m_doc.m_pCurrent, m_doc.m_pHead->m_pNext);
    EXPECT_TRUE(m_doc.m_bTreeModified);
}

TEST_F(IndexFileOnDisk, UnreadableFileKeepsTheList)
{
    ListOf(m_doc, m_old);
    // A folder under an index's name exists but cannot be read as a file, and this holds for root
    // too, whom permissions would not stop.
    fs::create_directory(m_folder / "folder.nid");
    EXPECT_THROW(LoadIndexFile(m_doc, m_folder / "folder.nid"), FileError);
    EXPECT_EQ(Fields(m_doc), m_old);
}

TEST_F(IndexFileOnDisk, FailedWriteKeepsOldFileAndFlag)
{
    const fs::path file = m_folder / "book.nid";
    WriteBytes(file, m_oldBytes);
    ListOf(m_doc, {{"", std::string(200, 'n'), ""}});
    m_doc.m_bTreeModified = true;
    {
        // A file size limit makes the write fail as a full disk would, even for root.
        FileSizeLimit limit(16);
        try {
            StoreIndexFile(m_doc, file);
            FAIL() << "the store succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), FileErrorCause::DiskFull);
            EXPECT_EQ(error.path(), file.string());
        }
    }
    // The tree still counts as modified, since nothing of it reached the disk.
    EXPECT_TRUE(m_doc.m_bTreeModified);
    EXPECT_EQ(ReadWholeFile(file), m_oldBytes);
    // The one entry allowed is book.nid itself; a partly written helper file beside it would make
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), {}), 1) << "a file was left";
}

TEST_F(IndexFileOnDisk, StoresUnderTheLongestName)
{
    // 251 letters and ".nid" make 255 bytes, the usual limit for one name on Linux file systems. A
    // store that wrote first to a file named by adding to this name would fail here.
    const fs::path file = m_folder / (std::string(251, 'n') + ".nid");
    WriteBytes(file, "");
    ListOf(m_doc, m_old);
    StoreIndexFile(m_doc, file);
    EXPECT_EQ(ReadWholeFile(file), m_oldBytes);
}

// A missing folder is reported as a bad path, unlike the missing file of a load, and the error
// names the file the caller asked for.
TEST_F(IndexFileOnDisk, StoreIntoMissingFolderFails)
{
    ListOf(m_doc, m_old);
    m_doc.m_bTreeModified = true;
    try {
        StoreIndexFile(m_doc, m_folder / "no-folder" / "book.nid");
        FAIL() << "the store succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::BadPath);
        EXPECT_EQ(error.path(), (m_folder / "no-folder" / "book.nid").string());
    }
    EXPECT_TRUE(m_doc.m_bTreeModified);
}

TEST_F(IndexFileOnDisk, StoreIntoReadOnlyFolderIsDenied)
{
    // Root may write into the folder whatever its permissions say, so the store would succeed and
    // the test would fail for no fault of the code.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const fs::path file = m_folder / "book.nid";
    WriteBytes(file, m_oldBytes);
    // Only the folder loses its write permission; the file stays writable. The denial expected
    // below therefore comes from changing the folder's entries.
    fs::permissions(m_folder.path(), fs::perms::owner_write, fs::perm_options::remove);
    ListOf(m_doc, {{"", "new", ""}});
    m_doc.m_bTreeModified = true;
    try {
        StoreIndexFile(m_doc, file);
        FAIL() << "the store succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::AccessDenied);
    }
    EXPECT_TRUE(m_doc.m_bTreeModified);
    EXPECT_EQ(ReadWholeFile(file), m_oldBytes);
}

TEST_F(IndexFileOnDisk, StoreReplacesFileKeepingItsPermissions)
{
    const fs::path file = m_folder / "book.nid";
    // The old content is much longer than the new, so a store that left its tail behind would be
    // seen.
    WriteBytes(file, std::string(10000, 'x'));
    // Read and write for the owner and read for the group, 0640, is not what a newly created file
    // usually gets, so the store has to carry it over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ListOf(m_doc, m_old);
    StoreIndexFile(m_doc, file);
    EXPECT_EQ(ReadWholeFile(file), m_oldBytes);
    // The mask leaves the nine permission bits and drops the set-id and sticky bits.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IndexFileOnDisk, StoreWritesThroughASymbolicLink)
{
    const fs::path real = m_folder / "real.nid";
    const fs::path link = m_folder / "link.nid";
    WriteBytes(real, "");
    fs::create_symlink(real, link);
    ListOf(m_doc, m_old);
    StoreIndexFile(m_doc, link);
    // A store that put a new file in the place of the link would leave a regular file here and
    // real.nid empty.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), m_oldBytes);
}

TEST(FileIo, ReadsHeadAndSize)
{
    TempFolder folder;
    const fs::path file = folder / "note.dat";
    // The length is given because the NUL would otherwise end the string after "abc".
    WriteBytes(file, std::string("abc\0def", 7));
    const FileHead head = ReadFileHead(file, 5);
    // The head is cut at 5 bytes while size tells the whole file's 7. Asking for 100 gives just
    // the 7 there are.
    EXPECT_EQ(head.bytes, std::string("abc\0d", 5));
    EXPECT_EQ(head.size, 7u);
    EXPECT_EQ(ReadFileHead(file, 100).bytes, std::string("abc\0def", 7));
    EXPECT_EQ(ReadWholeFile(file), std::string("abc\0def", 7));
}

TEST(FileIo, ReadsOnlyRegularFiles)
{
    TempFolder folder;
    const fs::path pipe = folder / "pipe.dat";
    // Opening a pipe that has no writer normally blocks, so a reader that did not refuse it would
    // hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A folder is told as one.
    for (const auto& [path, cause] : {std::pair{pipe, FileErrorCause::AccessDenied},
                                      std::pair{folder.path(), FileErrorCause::IsFolder}}) {
        try {
            ReadWholeFile(path);
            FAIL() << path << " was read";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), cause) << path;
        }
        EXPECT_THROW(ReadFileHead(path, 10), FileError) << path;
    }
}

TEST(FileIo, TellsWhatStandsAtAPath)
{
    TempFolder folder;
    WriteBytes(folder / "file", "bytes");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink(folder / "file", folder / "to file");
    fs::create_symlink(folder / "folder", folder / "to folder");
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    // Links are followed to a file or folder. A dangling one still counts as a file, since the
    // name is in use, while a path below a regular file leads to nothing.
    const std::pair<const char*, PathKind> cases[] = {
        {"file", PathKind::File},          {"folder", PathKind::NotAFile},
        {"pipe", PathKind::NotAFile},      {"to file", PathKind::File},
        {"to folder", PathKind::NotAFile}, {"dangling", PathKind::File},
        {"nothing", PathKind::Nothing},    {"file/below", PathKind::Nothing},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(KindOfPath(folder / name), kind) << name;
}

TEST(FileIo, CreatesExclusively)
{
    TempFolder folder;
    const fs::path file = folder / "note.dat";
    EXPECT_FALSE(PathExists(file));
    CreateFileExclusively(file);
    EXPECT_TRUE(PathExists(file));
    EXPECT_EQ(ReadWholeFile(file), "");
    // The name is now taken, so the second create must fail rather than open or empty the file.
    try {
        CreateFileExclusively(file);
        FAIL() << "a second create succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::AccessDenied);
    }
}

TEST(FileIo, DanglingLinkCountsAsTaken)
{
    TempFolder folder;
    // std::filesystem::exists follows links and would say false here, so PathExists has to look at
    // the link itself.
    fs::create_symlink(folder / "nowhere", folder / "link");
    EXPECT_TRUE(PathExists(folder / "link"));
}

} // namespace
