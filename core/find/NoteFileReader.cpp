/*
 * Brings the text of note files to a PieceMatcher by the cheapest way that will do. Read takes
 * bytes read ahead if it is given them, then cached bytes the watch calls unchanged, then cached
 * bytes whose stamp still fits, and opens the file last. Locate must run first, as it fills
 * m_path, from which the cache key is made. The path buffers are shared by the methods, so calls
 * on one reader must not overlap. Errors leave the reader as a thrown FileError, whereas
 * ReadWholeNote just returns nothing.
 */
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

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Reads up to size bytes; fewer when the file ends first. -errno on failure.
ssize_t ReadUpTo(int fd, char* into, std::size_t size)
{
    // One read may deliver less than was asked for, so reading goes on until the room is full or
    // the file ends. A result below size therefore means the end was reached.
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

// Owns the descriptor and closes it on every way out, also when Fail throws. Copying is ruled out
// because two owners would close the same number twice.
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

// A note changed moments before it was read may change again within the resolution of
// its clock and keep its stamp: its bytes are not trusted the next time.
bool Trusted(const FileStamp& stamp, std::int64_t readAtNs, std::chrono::nanoseconds trustAfter)
{
    // The later of the two times counts. With a trustAfter of two seconds, a note changed half a
    // second before the reading gives false.
    return readAtNs - std::max(stamp.modifiedNs, stamp.changedNs) >= trustAfter.count();
}

std::int64_t RealTimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

std::optional<NoteReadAhead::Note> ReadWholeNote(int folder, const char* osName,
                                                 std::uint64_t largest)
{
    NoteReadAhead::Note note;
    // Taken before the file is opened: a time taken after the reading would make the stamp look
    // older than it was when the bytes were read.
    note.readAtNs = RealTimeNs();
    const int fd = ::openat(folder, osName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    const Descriptor closing(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > largest)
        return std::nullopt;
    note.stamp = StampOf(st);
    note.bytes.resize(static_cast<std::size_t>(st.st_size));
    const ssize_t got = ReadUpTo(fd, note.bytes.data(), note.bytes.size());
    if (got < 0)
        return std::nullopt;
    // The file may have shrunk since fstat, so the bytes are cut to what was really read.
    note.bytes.resize(static_cast<std::size_t>(got));
    return note;
}

NoteFileReader::NoteFileReader(std::string home, const OsPathOf& osPath, NoteTextCache& cache,
                               NoteFolderWatch* watch, std::chrono::nanoseconds trustAfter)
    : m_home(std::move(home)), m_osPath(osPath), m_cache(cache), m_watch(watch),
      m_trustAfter(trustAfter), m_folders(osPath, watch)
{}

void NoteFileReader::Fail(std::string_view file, int err) const
{
    throw FileError::FromErrno(err, m_home + std::string(file));
}

// The names in the returned Place point into m_leaf and m_whole, so they hold only until the next
// call.
NoteFileReader::Place NoteFileReader::Locate(std::string_view file)
{
    m_path.assign(m_home).append(file);
    // "/" stands alone in the code page, so the folder and the name convert apart.
    const std::size_t slash = m_path.rfind('/');
    const std::string_view leaf = slash == std::string::npos
                                      ? std::string_view(m_path)
                                      : std::string_view(m_path).substr(slash + 1);
    AssignOsName(m_leaf, m_osPath, leaf);
    if (slash == std::string::npos)
        return Place{OpenFolders::Folder{}, m_leaf.c_str(), m_leaf.c_str()};
    const OpenFolders::Folder folder = m_folders.Open(std::string_view(m_path).substr(0, slash));
    if (folder.error)
        Fail(file, folder.error);
    if (folder.fd != AT_FDCWD)
        return Place{folder, m_leaf.c_str(), m_leaf.c_str()};
    // Without a descriptor of its own for the folder, the file has to be named by its whole path.
    // The leaf is still passed on for the watch.
    AssignOsName(m_whole, m_osPath, m_path);
    return Place{folder, m_leaf.c_str(), m_whole.c_str()};
}

FileStamp NoteFileReader::Look(std::string_view file, const Place& place, bool& linked) const
{
    struct stat st {};
    if (::fstatat(place.folder.fd, place.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        Fail(file, errno);
    linked = S_ISLNK(st.st_mode);
    // For a link the stamp is that of its target, so a change to the target shows; linked still
    // tells that the name is a link.
    if (linked && ::fstatat(place.folder.fd, place.name, &st, 0) != 0)
        Fail(file, errno);
    return StampOf(st);
}

// The caller owns the descriptor returned. The stamp is taken from the open descriptor, so it
// belongs to the file that will be read even if the name is given to another file meanwhile.
int NoteFileReader::OpenNote(std::string_view file, const Place& place, FileStamp& stamp,
                             bool& linked) const
{
    // Only a regular file is read: a pipe or a device would block or never end.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // A link fails the first open, so that telling one costs nothing for the others.
    int fd = ::openat(place.folder.fd, place.name, kFlags | O_NOFOLLOW);
    linked = fd < 0 && errno == ELOOP;
    if (linked)
        fd = ::openat(place.folder.fd, place.name, kFlags);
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

void NoteFileReader::WatchFolderOf(std::string_view file)
{
    m_path.assign(m_home).append(file);
    const std::size_t slash = m_path.rfind('/');
    // Only the opening matters here: the result is dropped, and a folder that cannot be opened
    // raises no error, unlike in Locate.
    if (slash != std::string::npos)
        m_folders.Open(std::string_view(m_path).substr(0, slash));
}

// The key has to be made just as in Read, from home and file joined, or a kept note would not be
// found. The file itself is not looked at.
bool NoteFileReader::Kept(std::string_view file)
{
    m_path.assign(m_home).append(file);
    PieceHash hash;
    hash.Add(m_path);
    return m_cache.Has(hash.Value());
}

void NoteFileReader::Read(std::string_view file, PieceMatcher& matcher, std::stop_token stop,
                          const NoteReadAhead::Note* readAhead)
{
    const Place place = Locate(file);
    PieceHash hash;
    hash.Add(m_path);
    // A note read ahead was kept by no search before: nothing kept to look at.
    if (readAhead && readAhead->stored) {
        ++m_filesStored;
        Checked(place, false);
        const std::string_view kept =
            m_cache.KeepAdopted(hash.Value(), readAhead->stamp, *readAhead->stored);
        // When found is set the matcher is not fed, but the bytes have gone into the cache all the
        // same.
        if (!readAhead->found)
            matcher.Feed(kept, true);
        return;
    }
    if (readAhead) {
        const std::size_t size = readAhead->bytes.size();
        ++m_filesRead;
        // ReadWholeNote refuses links, so a note it has read is reported as not linked.
        Checked(place, false);
        char* room = m_cache.Reserve(size);
        std::copy(readAhead->bytes.begin(), readAhead->bytes.end(), room);
        m_bytesRead += size;
        const std::string_view kept =
            m_cache.Keep(hash.Value(), readAhead->stamp, size,
                         Trusted(readAhead->stamp, readAhead->readAtNs, m_trustAfter));
        if (!readAhead->found)
            matcher.Feed(kept, true);
        return;
    }

    // The cheapest case: neither a stat nor an open of the note. If the cache no longer has the
    // bytes, the ways below are tried.
    if (m_watch && m_watch->Unchanged(place.folder.watch, place.leaf)) {
        if (const std::optional<std::string_view> kept = m_cache.FindUnchecked(hash.Value())) {
            ++m_filesKept;
            matcher.Feed(*kept, true);
            return;
        }
    }
    // A file kept before is looked at first; one never kept is opened at once.
    bool linked = false;
    if (m_cache.Has(hash.Value())) {
        const FileStamp looked = Look(file, place, linked);
        if (const std::optional<std::string_view> kept = m_cache.Find(hash.Value(), looked)) {
            ++m_filesKept;
            Checked(place, linked);
            matcher.Feed(*kept, true);
            return;
        }
    }

    // As in ReadWholeNote, the clock is read before the file is opened.
    const std::int64_t now = RealTimeNs();
    FileStamp stamp;
    const Descriptor fd(OpenNote(file, place, stamp, linked));
    ++m_filesRead;
    Checked(place, linked);
    // Notes above this size bypass the cache and are never held whole by the reader.
    if (stamp.size > NoteTextCache::kLargestKept) {
        ReadInPieces(fd.get(), file, matcher, stop);
        return;
    }
    // The file is read straight into the cache's room, and Keep is told the count that arrived,
    // which is below stamp.size if the file shrank. A failed read throws before Keep is reached.
    char* room = m_cache.Reserve(stamp.size);
    const ssize_t got = ReadUpTo(fd.get(), room, stamp.size);
    if (got < 0)
        Fail(file, static_cast<int>(-got));
    m_bytesRead += static_cast<std::uint64_t>(got);
    matcher.Feed(m_cache.Keep(hash.Value(), stamp, static_cast<std::size_t>(got),
                              Trusted(stamp, now, m_trustAfter)),
                 true);
}

void NoteFileReader::Checked(const Place& place, bool linked)
{
    if (m_watch)
        m_watch->Checked(place.folder.watch, place.leaf, linked);
}

void NoteFileReader::ReadInPieces(int fd, std::string_view file, PieceMatcher& matcher,
                                  std::stop_token stop)
{
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
        // A stop leaves the matcher without its last piece, so its count covers only what was fed
        // until then.
        if (stop.stop_requested())
            return;
        const ssize_t got = ReadUpTo(fd, piece.get(), kPiece);
        if (got < 0)
            Fail(file, static_cast<int>(-got));
        m_bytesRead += static_cast<std::uint64_t>(got);
        // A file of exactly two pieces gives two full ones and then an empty one, which is fed as
        // the last so that the matcher can finish.
        const bool last = static_cast<std::size_t>(got) < kPiece;
        matcher.Feed(std::string_view(piece.get(), static_cast<std::size_t>(got)), last);
        if (last)
            return;
    }
}

// Goes past the cache and the watch. The offset should be a character boundary, since the matcher
// takes the first byte it is fed as one.
void NoteFileReader::ReadFrom(std::string_view file, std::uint64_t offset, PieceMatcher& matcher,
                              std::stop_token stop)
{
    const Place place = Locate(file);
    FileStamp stamp;
    bool linked = false;
    const Descriptor fd(OpenNote(file, place, stamp, linked));
    // Past the end, the first read finds nothing and the matcher is fed its end.
    if (::lseek(fd.get(), static_cast<off_t>(std::min(offset, stamp.size)), SEEK_SET) < 0)
        Fail(file, errno);
    ReadInPieces(fd.get(), file, matcher, stop);
}
