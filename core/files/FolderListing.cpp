/*
 * Lists a folder through one open descriptor: ListFolder opens it, checks it against the identity
 * seen, then reads the names and has Look stat each wanted one relative to that descriptor.
 * Renaming the folder meanwhile therefore cannot lead the listing elsewhere. A failure on the
 * folder throws, while one on an entry is recorded in that entry and the listing goes on.
 */
#include "files/FolderListing.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

EntryKind KindOf(const struct stat& st)
{
    return S_ISDIR(st.st_mode)   ? EntryKind::Folder
           : S_ISREG(st.st_mode) ? EntryKind::File
                                 : EntryKind::Other;
}

FolderEntry Look(int folder, std::string name)
{
    FolderEntry entry;
    entry.name = std::move(name);
    struct stat st {};
    if (::fstatat(folder, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // The kind stays Unreadable, its default; an entry deleted since its name was read ends up
        // here too.
        entry.cause = CauseOfErrno(errno);
        return entry;
    }
    entry.identity = IdentityOf(st);
    if (!S_ISLNK(st.st_mode)) {
        entry.kind = KindOf(st);
        return entry;
    }
    // Where the link leads is only told, never gone to.
    struct stat target {};
    const EntryKind leadsTo =
        ::fstatat(folder, entry.name.c_str(), &target, 0) == 0 ? KindOf(target) : EntryKind::Other;
    entry.kind = leadsTo == EntryKind::Folder ? EntryKind::LinkToFolder
                 : leadsTo == EntryKind::File ? EntryKind::LinkToFile
                                              : EntryKind::LinkToOther;
    return entry;
}

} // namespace

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder,
                                    const std::optional<FileIdentity>& seen,
                                    const std::function<bool(std::string_view)>& wanted)
{
    const int fd =
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (seen ? O_NOFOLLOW : 0));
    if (fd < 0)
        throw FileOpenError(CauseOfErrno(errno), folder.string());
    const std::unique_ptr<DIR, CloseFolder> listing(::fdopendir(fd));
    if (!listing) {
        // A failed fdopendir leaves fd to be closed here, and close may overwrite errno, so it is
        // kept first.
        const int err = errno;
        ::close(fd);
        throw FileOpenError(CauseOfErrno(err), folder.string());
    }
    struct stat st {};
    if (seen && (::fstat(fd, &st) != 0 || IdentityOf(st) != *seen))
        throw FileOpenError(FileErrorCause::BadPath, folder.string());

    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart;
        // Look may have left an old value in it.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (errno != 0)
                throw FileError::FromErrno(errno, folder.string());
            return entries;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && (!wanted || wanted(name)))
            entries.push_back(Look(fd, std::string(name)));
    }
}
