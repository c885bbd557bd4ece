// Saves and note names where the user's rights fall short, run without root's rights:
// a file the user may not write is never replaced; a replaced file keeps its owner,
// group, mode and extended attributes as far as the user may set them; a note folder
// that may not be listed still gives free names.
#include "Faults.h"
#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "notes/NoteStorage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Someone else, and a group of theirs, that no file here belongs to.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;
// The plain user a child process becomes.
constexpr uid_t kNobody = 65534;

// The attribute under which Linux exposes a file's own access list.
constexpr const char* kAccessAcl = "system.posix_acl_access";
// The list a folder hands down to entries created in it; only folders have one.
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// Writes straight to the path, so the setup does not rest on the save being tested. The temporary
// stream closes at the end of the statement, so the bytes are in the file on return.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Follows links. A failure is reported but does not stop the test. The word struct is needed
// because the function stat hides the type's name.
struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// An access list in the kernel's form: owner, one named user, owning group, mask, others.
std::string AccessList(unsigned owner, unsigned named, unsigned group, unsigned other)
{
    std::string bytes;
    // Puts out the low byte first: put(2, 4) gives 02 00 00 00.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Each entry takes 2 + 2 + 4 = 8 bytes, so the whole list is 4 + 5 * 8 = 44 bytes.
    const auto entry = [&put](std::uint16_t tag, unsigned perm, std::uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    put(2, 4); // version
    // UINT32_MAX marks an entry that names nobody in particular. The kernel wants the entries in
    // this order of tags and refuses a list that is out of order.
    entry(0x01, owner, UINT32_MAX);
    entry(0x02, named, kOtherUser);
    entry(0x04, group, UINT32_MAX);
    // The mask caps the named user and the owning group, so it has to cover both: with 6 and 4 it
    // is 6, and neither loses a right.
    entry(0x10, named | group, UINT32_MAX); // mask
    entry(0x20, other, UINT32_MAX);
    return bytes;
}

// The attribute's value; empty with errno set when there is none.
std::string AttributeOf(const fs::path& path, const char* name)
{
    // A value longer than this buffer makes the call fail and reads as empty.
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    // The error value -1 must not reach the cast, where it would become an enormous size.
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return value;
}

class FileRights : public ::testing::Test {
protected:
    // Only the overrides of permission checks go. The right to change owners is not among them, so
    // a test started by root can still give files to kOtherUser.
    void SetUp() override { ASSERT_TRUE(DropPermissionOverride()); }

    TempFolder m_folder;
    // Built from m_folder, so it must be declared after it.
    const fs::path m_file = m_folder / "book.nid";
};

// ---- files the user may not write ----

struct RefusedCase {
    const char* intent;
    mode_t mode;
    // The file goes to kOtherUser and kOtherGroup, so only the last digit of the mode applies to
    // the test: 0644 leaves it reading.
    bool otherOwner;
    // The save is then given a symbolic link to the file instead of the file's own path.
    bool throughLink;
};

// GoogleTest finds this by the argument's type and shows the intent in place of the row's raw
// bytes.
void PrintTo(const RefusedCase& row, std::ostream* out)
{
    *out << row.intent;
}

class RefusedTarget : public FileRights, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTarget, IsLeftAsItWas)
{
    const RefusedCase& row = GetParam();
    WriteBytes(m_file, "precious");
    const fs::path written = row.throughLink ? m_folder / "link.nid" : m_file;
    if (row.throughLink)
        fs::create_symlink(m_file, written);
    // Listed while the file can still be read; under mode 0000 its bytes would be missing. The
    // second listing therefore waits until the mode is given back.
    const auto before = ListingOf(m_folder.path());
    // The mode is set before the owner, because without the override only a file's owner may
    // change its mode. The way back takes the reverse order for the same reason.
    ASSERT_EQ(::chmod(m_file.c_str(), row.mode), 0);
    if (row.otherOwner) {
        ASSERT_EQ(::chown(m_file.c_str(), kOtherUser, kOtherGroup), 0);
    }

    try {
        // The folder stays writable, so the kernel would allow a rename over the file whatever its
        // mode. The refusal has to come from looking at the file's own rights.
        WriteFileAtomically(written, "precious NEW");
        FAIL() << "a file the user may not write was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::AccessDenied);
        // The error names the path the caller gave, which is the link and not its target.
        EXPECT_EQ(error.path(), written.string());
    }
    if (row.otherOwner) {
        ASSERT_EQ(::chown(m_file.c_str(), ::geteuid(), ::getegid()), 0);
    }
    ASSERT_EQ(::chmod(m_file.c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(m_file), "precious");
    EXPECT_EQ(ListingOf(m_folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTarget,
    ::testing::Values(RefusedCase{"read-only for everyone", 0444, false, false},
                      RefusedCase{"no rights at all", 0000, false, false},
                      RefusedCase{"read-only reached through a link", 0444, false, true},
                      RefusedCase{"another user's, readable by all", 0644, true, false}),
    NameByIntent());

// ---- what a replaced file keeps ----

TEST_F(FileRights, KeepsOwnerGroupAndMode)
{
    WriteBytes(m_file, "old");
    // Writable for everyone, so the save is allowed even after the file belongs to someone else.
    ASSERT_EQ(::chmod(m_file.c_str(), 0666), 0);
    ASSERT_EQ(::chown(m_file.c_str(), kOtherUser, kOtherGroup), 0);

    WriteFileAtomically(m_file, "new");

    const struct stat st = StatOf(m_file);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadWholeFile(m_file), "new");
}

TEST_F(FileRights, PlainUserKeepsTheGroupTheyBelongToAndTheMode)
{
    // A user may give a file only a group of their own, and never another owner.
    fs::permissions(m_folder.path(), fs::perms::all);
    WriteBytes(m_file, "old");
    ASSERT_EQ(::chmod(m_file.c_str(), 0666), 0);
    ASSERT_EQ(::chown(m_file.c_str(), kOtherUser, kOtherGroup), 0);

    // The block runs in a child process, so the test itself keeps its user. Groups are set before
    // the user, as setuid gives up the right to set them. Exit code 2 means the change of user
    // failed, 3 that the save was refused.
    EXPECT_EXIT(
        {
            const gid_t groups[] = {kOtherGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                std::_Exit(2);
            try {
                WriteFileAtomically(m_file, "new");
            } catch (const FileError&) {
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    const struct stat st = StatOf(m_file);
    // The replacement belongs to whoever saved it. The process's main group has kNobody's number,
    // so finding kOtherGroup below shows that the old group was carried over.
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadWholeFile(m_file), "new");
}

TEST_F(FileRights, KeepsExtendedAttributesAndTheAccessList)
{
    WriteBytes(m_file, "old");
    const std::string tag = "\xE7\xAC\x94\xE8\xAE\xB0"; // any bytes
    if (::setxattr(m_file.c_str(), "user.plumaro-test", tag.data(), tag.size(), 0) != 0 ||
        ::setxattr(m_file.c_str(), kAccessAcl, AccessList(6, 6, 4, 0).data(),
                   AccessList(6, 6, 4, 0).size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
    // Read back from the file, so the comparison is between what the file system reports before
    // and after, not with the bytes handed in.
    const std::string acl = AttributeOf(m_file, kAccessAcl);
    // With an access list the group digit shows the mask, here 6, so the mode also reveals a lost
    // or altered list.
    const mode_t mode = StatOf(m_file).st_mode;

    WriteFileAtomically(m_file, "new");

    EXPECT_EQ(AttributeOf(m_file, "user.plumaro-test"), tag);
    EXPECT_EQ(AttributeOf(m_file, kAccessAcl), acl);
    EXPECT_EQ(StatOf(m_file).st_mode, mode);
    EXPECT_EQ(ReadWholeFile(m_file), "new");
}

TEST_F(FileRights, FolderDefaultListDoesNotReachAFileThatHadNone)
{
    WriteBytes(m_file, "old");
    const std::string defaults = AccessList(7, 7, 5, 5);
    // Set after the file was written, so the old file has no list, while anything created in the
    // folder from now on inherits one.
    if (::setxattr(m_folder.path().c_str(), kDefaultAcl, defaults.data(), defaults.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
    const mode_t mode = StatOf(m_file).st_mode;

    WriteFileAtomically(m_file, "new");

    EXPECT_EQ(AttributeOf(m_file, kAccessAcl), "");
    // ENODATA tells a missing list from an attribute that could not be read, as both come back
    // empty.
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(StatOf(m_file).st_mode, mode);
    // A file the save makes anew takes the folder's list, as any new file does.
    WriteFileAtomically(m_folder / "new.nid", "new");
    EXPECT_NE(AttributeOf(m_folder / "new.nid", kAccessAcl), "");
}

// ---- free note names in a folder that may not be listed ----

struct UnlistedCase {
    const char* intent;
    fs::perms folderRights;
    // The name expected from the search, which may still be one that cannot be created.
    std::string freeName;
    bool created;
};

void PrintTo(const UnlistedCase& row, std::ostream* out)
{
    *out << row.intent;
}

class UnlistedNoteFolder : public FileRights, public ::testing::WithParamInterface<UnlistedCase> {
protected:
    DocumentState m_doc;
    // Built from m_doc, so it must be declared after it. Paths are used as they stand.
    NoteStorage m_storage{m_doc, [](std::string_view path) { return fs::path(path); }};
};

TEST_P(UnlistedNoteFolder, NamesAreTriedOneByOne)
{
    const UnlistedCase& row = GetParam();
    m_doc.m_strHome = m_folder.path().string() + "/";
    fs::create_directory(m_folder / "NoteDAT");
    WriteBytes(m_folder / "NoteDAT/AAAAAAAA.dat", "a note");
    // One name is taken by a file without a node, the next by a node without a file. A searchable
    // folder thus leaves AAAAAAAC; in a closed one the file cannot be seen, and AAAAAAAA looks
    // free.
    ListOf(m_doc, {{"", "a", "NoteDAT/AAAAAAAB.dat"}});
    // Comes last in the setup, since the lines above still write into the folder.
    fs::permissions(m_folder / "NoteDAT", row.folderRights);

    const std::optional<std::string> name = m_storage.FindFreeFileName();
    // Stops the test when there is no name, as it is dereferenced below.
    ASSERT_EQ(name, row.freeName);
    bool created = true;
    try {
        m_storage.CreateEmpty(*name);
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::AccessDenied);
        created = false;
    }
    EXPECT_EQ(created, row.created);
    fs::permissions(m_folder / "NoteDAT", fs::perms::owner_all);
    // Matters most in the closed folder, where the name handed out is that of this very note: the
    // failed creation must not have emptied it.
    EXPECT_EQ(ReadWholeFile(m_folder / "NoteDAT/AAAAAAAA.dat"), "a note");
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnlistedNoteFolder,
    ::testing::Values(UnlistedCase{"searchable: the first name no file and no node has",
                                   fs::perms::owner_write | fs::perms::owner_exec,
                                   "NoteDAT/AAAAAAAC.dat", true},
                      UnlistedCase{"closed: the first name no node has, then creation fails",
                                   fs::perms::none, "NoteDAT/AAAAAAAA.dat", false}),
    NameByIntent());

} // namespace
