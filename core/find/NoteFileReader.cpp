#include "find/NoteFileReader.h"

#include "files/FileError.h"
#include "index/PieceHash.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files too long to keep are read in pieces of this size.
constexpr std::size_t kPiece = 1u << 20;

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& st)
{
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                     Nanoseconds(st.st_ctim)};
}

// Reads up to size bytes; fewer when the file ends first. -errno on failure.
ssize_t ReadUpTo(int fd, char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

NoteFileReader::NoteFileReader(std::string home, const OsPathOf& osPath, NoteTextCache& cache,
                               NoteFolderWatch* watch, std::chrono::nanoseconds trustAfter)
    : m_home(std::move(home)), m_osPath(osPath), m_cache(cache), m_watch(watch),
      m_trustAfter(trustAfter)
{}

NoteFileReader::~NoteFileReader()
{
    for (const auto& [name, folder] : m_folders)
        if (folder.fd >= 0)
            ::close(folder.fd);
}

void NoteFileReader::Fail(std::string_view file, int err) const
{
    throw FileError::FromErrno(err, m_home + std::string(file));
}

NoteFileReader::Folder NoteFileReader::OpenFolder(std::string_view folder)
{
    if (m_hasLastFolder && folder == m_lastFolder)
        return m_lastFolderOpen;
    auto [entry, added] = m_folders.try_emplace(std::string(folder));
    if (added) {
        const std::string name = IsAscii(folder) ? std::string(folder) : m_osPath(folder).native();
        const int fd = ::open(name.empty() ? "/" : name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        entry->second.fd = fd >= 0 ? fd : -errno;
        // Watched before any note in it is read, so that no change after the read is missed.
        if (fd >= 0 && m_watch)
            entry->second.watch = m_watch->Watch(fd, name);
    }
    m_lastFolder = entry->first;
    m_lastFolderOpen = entry->second;
    m_hasLastFolder = true;
    return entry->second;
}

NoteFileReader::Place NoteFileReader::Locate(std::string_view file)
{
    m_path.assign(m_home).append(file);
    // "/" stands alone in the code page, so the folder and the name convert apart.
    const std::size_t slash = m_path.rfind('/');
    const std::string_view leaf = slash == std::string::npos
                                      ? std::string_view(m_path)
                                      : std::string_view(m_path).substr(slash + 1);
    if (IsAscii(leaf))
        m_leaf.assign(leaf);
    else
        m_leaf = m_osPath(leaf).native();
    if (slash == std::string::npos)
        return Place{Folder{AT_FDCWD, -1}, m_leaf.c_str()};
    const Folder folder = OpenFolder(std::string_view(m_path).substr(0, slash));
    if (folder.fd < 0)
        Fail(file, -folder.fd);
    return Place{folder, m_leaf.c_str()};
}

int NoteFileReader::OpenNote(std::string_view file, const Place& place, FileStamp& stamp)
{
    // Only a regular file is read: a pipe or a device would block or never end.
    const int fd = ::openat(place.folder.fd, place.leaf, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail(file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : EACCES;
        ::close(fd);
        Fail(file, err);
    }
    stamp = StampOf(st);
    return fd;
}

void NoteFileReader::Read(std::string_view file, PieceMatcher& matcher, std::stop_token stop)
{
    const Place place = Locate(file);
    PieceHash hash;
    hash.Add(m_path);
    if (m_watch && m_watch->Unchanged(place.folder.watch, place.leaf)) {
        if (const std::optional<std::string_view> kept = m_cache.FindUnchecked(hash.Value())) {
            ++m_filesKept;
            matcher.Feed(*kept, true);
            return;
        }
    }
    // A file kept before is looked at first; one never kept is opened at once.
    if (m_cache.Has(hash.Value())) {
        struct stat st {};
        if (::fstatat(place.folder.fd, place.leaf, &st, 0) != 0)
            Fail(file, errno);
        if (const std::optional<std::string_view> kept = m_cache.Find(hash.Value(), StampOf(st))) {
            ++m_filesKept;
            Checked(place);
            matcher.Feed(*kept, true);
            return;
        }
    }

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    FileStamp stamp;
    const Descriptor fd(OpenNote(file, place, stamp));
    ++m_filesRead;
    Checked(place);
    if (stamp.size > NoteTextCache::kLargestKept) {
        ReadInPieces(fd.get(), file, matcher, stop);
        return;
    }
    char* room = m_cache.Reserve(stamp.size);
    const ssize_t got = ReadUpTo(fd.get(), room, stamp.size);
    if (got < 0)
        Fail(file, static_cast<int>(-got));
    m_bytesRead += static_cast<std::uint64_t>(got);
    // A file changed moments before it was read may change again within the resolution
    // of its clock and keep its stamp.
    const std::int64_t lastChange = std::max(stamp.modifiedNs, stamp.changedNs);
    const bool trusted = Nanoseconds(now) - lastChange >= m_trustAfter.count();
    matcher.Feed(m_cache.Keep(hash.Value(), stamp, static_cast<std::size_t>(got), trusted), true);
}

void NoteFileReader::Checked(const Place& place)
{
    if (m_watch)
        m_watch->Checked(place.folder.watch, place.leaf);
}

void NoteFileReader::ReadInPieces(int fd, std::string_view file, PieceMatcher& matcher,
                                  std::stop_token stop)
{
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
        if (stop.stop_requested())
            return;
        const ssize_t got = ReadUpTo(fd, piece.get(), kPiece);
        if (got < 0)
            Fail(file, static_cast<int>(-got));
        m_bytesRead += static_cast<std::uint64_t>(got);
        const bool last = static_cast<std::size_t>(got) < kPiece;
        matcher.Feed(std::string_view(piece.get(), static_cast<std::size_t>(got)), last);
        if (last)
            return;
    }
}

void NoteFileReader::ReadFrom(std::string_view file, std::uint64_t offset, PieceMatcher& matcher,
                              std::stop_token stop)
{
    const Place place = Locate(file);
    FileStamp stamp;
    const Descriptor fd(OpenNote(file, place, stamp));
    // Past the end, the first read finds nothing and the matcher is fed its end.
    if (::lseek(fd.get(), static_cast<off_t>(std::min(offset, stamp.size)), SEEK_SET) < 0)
        Fail(file, errno);
    ReadInPieces(fd.get(), file, matcher, stop);
}
