// Walking a user's folders without being led out by a link: what a listing says of each
// entry, and a read or a listing refused when a link or another file has taken the
// place of what was listed.
#include "files/FolderListing.h"

#include "core/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class Listing : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The entry of that name in the listing of the test's folder.
    FolderEntry Listed(const std::string& name) const
    {
        const std::vector<FolderEntry> entries = ListFolder(m_folder.path());
        const auto found =
            std::find_if(entries.begin(), entries.end(),
                         [&](const FolderEntry& entry) { return entry.name == name; });
        return found == entries.end() ? FolderEntry{} : *found;
    }
    static FileIdentity IdentityOfPath(const fs::path& path)
    {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return IdentityOf(st);
    }

    TempFolder m_folder;
};

TEST_F(Listing, TellsEachKindAndNeverFollowsALink)
{
    Write("file.txt", "text");
    fs::create_directory(m_folder / "folder");
    ::mkfifo((m_folder / "pipe").c_str(), 0600);
    fs::create_symlink("file.txt", m_folder / "to-file");
    fs::create_symlink("folder", m_folder / "to-folder");
    fs::create_symlink("nowhere", m_folder / "dangling");
    const std::map<std::string, EntryKind> expected{{"file.txt", EntryKind::File},
                                                    {"folder", EntryKind::Folder},
                                                    {"pipe", EntryKind::Other},
                                                    {"to-file", EntryKind::LinkToFile},
                                                    {"to-folder", EntryKind::LinkToFolder},
                                                    {"dangling", EntryKind::LinkToOther}};
    std::map<std::string, EntryKind> listed;
    for (const FolderEntry& entry : ListFolder(m_folder.path()))
        listed[entry.name] = entry.kind;
    EXPECT_EQ(listed, expected);
    // A link's identity is its own, not its target's.
    EXPECT_EQ(Listed("to-file").identity, IdentityOfPath(m_folder / "to-file"));
    EXPECT_NE(Listed("to-file").identity, Listed("file.txt").identity);
}

TEST_F(Listing, AFileIsReadOnlyWhileItIsStillTheOneListed)
{
    const fs::path note = Write("note.txt", "mine");
    const fs::path secret = Write("secret", "not to be read");
    const FileIdentity seen = Listed("note.txt").identity;
    EXPECT_EQ(ReadSameFile(note, seen), "mine");

    const auto refused = [&](const char* intent) {
        try {
            ReadSameFile(note, seen);
            ADD_FAILURE() << intent << ": read";
        } catch (const FileOpenError& error) {
            EXPECT_EQ(error.cause(), FileErrorCause::BadPath) << intent;
        }
    };
    // Moved away, it keeps its inode, which the file put in its place cannot have.
    fs::rename(note, m_folder / "moved.txt");
    fs::create_symlink(secret, note);
    refused("a link in its place");
    fs::remove(note);
    Write("note.txt", "another file");
    refused("another file in its place");
}

TEST_F(Listing, AFolderIsListedOnlyWhileItIsStillTheOneListed)
{
    fs::create_directories(m_folder / "sub");
    fs::create_directories(m_folder / "elsewhere");
    Write("elsewhere/secret.txt", "not to be listed");
    const FileIdentity seen = Listed("sub").identity;
    EXPECT_TRUE(ListFolder(m_folder / "sub", seen).empty());

    fs::remove(m_folder / "sub");
    fs::create_symlink("elsewhere", m_folder / "sub");
    EXPECT_THROW(ListFolder(m_folder / "sub", seen), FileOpenError);
    // The folder named by the user may be a link: nothing was listed before it.
    EXPECT_EQ(ListFolder(m_folder / "sub").size(), 1u);
}

} // namespace
