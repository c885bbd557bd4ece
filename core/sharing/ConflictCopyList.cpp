/*
 * Finds the conflict copies in a folder, and spares listing it again while it has not changed.
 * Look compares the folder's present stamp with the one in a cache file; on a match the kept names
 * are the answer, otherwise the folder is listed. A new list is kept only when the folder held
 * still during the listing and had been quiet for a while before. The cache is a help only: when
 * it cannot be read or written, the listing still gives the result.
 */
#include "sharing/ConflictCopyList.h"

#include "files/FileError.h"
#include "files/FileIo.h"
#include "files/FileStamp.h"
#include "files/FolderListing.h"
#include "files/UserFolders.h"
#include "history/Sha256.h"
#include "sharing/ConflictCopyName.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "plumaro-conflict-copies 1";
constexpr std::string_view kEnd = "end";
constexpr std::size_t kMostKeptBytes = 16 * 1024 * 1024;

// What one cache file says: the folder's stamp from before the listing, and the sorted names
// found.
struct Kept {
    FileStamp stamp;
    std::vector<std::string> names;
};

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // In nanoseconds since the epoch, to be compared with the times in a stamp.
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only what says which folder it is and whether it changed: a directory's size moves
// with its blocks, not with its names.
bool SameFolder(const FileStamp& a, const FileStamp& b)
{
    return a.device == b.device && a.inode == b.inode && a.changedNs == b.changedNs &&
           a.modifiedNs == b.modifiedNs;
}

// Fields end with a NUL byte: a file name may hold any other.
std::string Write(const fs::path& folder, const Kept& kept)
{
    std::string bytes;
    const auto add = [&bytes](std::string_view field) {
        bytes += field;
        bytes += '\0';
    };
    // Read counts on this order: the number of names is field 6, the names start at field 7 and
    // the end mark is last.
    add(kHeader);
    add(folder.native());
    add(std::to_string(kept.stamp.device));
    add(std::to_string(kept.stamp.inode));
    add(std::to_string(kept.stamp.changedNs));
    add(std::to_string(kept.stamp.modifiedNs));
    add(std::to_string(kept.names.size()));
    for (const std::string& name : kept.names)
        add(name);
    add(kEnd);
    return bytes;
}

template <typename Number> bool TakeNumber(std::string_view field, Number& number)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    // The whole field must be used up, so "12x" and an empty field are refused.
    return error == std::errc() && end == field.data() + field.size();
}

// None for anything but a whole record of this folder: a torn or foreign file is no record.
std::optional<Kept> Read(const fs::path& folder, std::string_view bytes)
{
    std::vector<std::string_view> fields;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        // Bytes left over without a NUL mean the file was cut short inside a field.
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    Kept kept;
    std::size_t count = 0;
    // Seven fields before the names and one after make 8, so a record of two names has 10 fields
    // and its count must be 2. The size is tested first, or the subtraction could wrap around
    // below 8.
    if (fields.size() < 8 || fields[0] != kHeader || fields[1] != folder.native() ||
        !TakeNumber(fields[2], kept.stamp.device) || !TakeNumber(fields[3], kept.stamp.inode) ||
        !TakeNumber(fields[4], kept.stamp.changedNs) ||
        !TakeNumber(fields[5], kept.stamp.modifiedNs) || !TakeNumber(fields[6], count) ||
        count != fields.size() - 8 || fields.back() != kEnd)
        return std::nullopt;
    // Copies the names, as the fields only point into the bytes read.
    kept.names.assign(fields.begin() + 7, fields.end() - 1);
    return kept;
}

std::optional<Kept> ReadKept(const fs::path& file, const fs::path& folder)
{
    try {
        FileHead head = ReadFileHead(file, kMostKeptBytes);
        // A list cut off at the limit is no record, so the folder is listed instead.
        if (head.size > kMostKeptBytes)
            return std::nullopt;
        return Read(folder, head.bytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::vector<std::string> ListCopyNames(const fs::path& folder)
{
    // Only the copies' names are looked at: a notes folder may hold a million.
    const auto isCopy = [](std::string_view name) {
        // A name counts as a copy when an original's name can be derived from it.
        return ConflictCopyOriginal(name).has_value();
    };
    std::vector<std::string> names;
    for (FolderEntry& entry : ListFolder(folder, std::nullopt, isCopy))
        if (entry.kind == EntryKind::File)
            names.push_back(std::move(entry.name));
    // Sorted so that two listings of the same names compare equal, whatever order the folder gave
    // them in.
    std::ranges::sort(names);
    return names;
}

} // namespace

ConflictCopyList ConflictCopyList::ForUser()
{
    return ConflictCopyList(UserFolder("XDG_CACHE_HOME", ".cache") / "Plumaro" / "conflict-copies");
}

fs::path ConflictCopyList::CacheFile(const fs::path& folder) const
{
    return m_cacheFolder / (HexOf(Sha256Of(folder.native())).substr(0, 32) + ".list");
}

ConflictCopyList::Found ConflictCopyList::Look(const fs::path& folder, bool fresh) const
{
    const fs::path cacheFile = CacheFile(folder);
    const std::int64_t started = NowNs();
    // Taken before the listing, so that a change made while it runs shows as a difference from the
    // stamp taken after it.
    const std::optional<FileStamp> before = StampOfPath(folder.native());
    std::optional<Kept> kept = ReadKept(cacheFile, folder);
    // A fresh look passes over the kept names, but they are still used below to see whether the
    // cache needs writing.
    if (!fresh && before && kept && SameFolder(kept->stamp, *before))
        return Found{std::move(kept->names), true};

    Found found{ListCopyNames(folder), false};
    const std::optional<FileStamp> after = StampOfPath(folder.native());
    // File times can be coarse, so a folder changed a moment ago could change again under the same
    // stamp. Both times must therefore lie at least kSettledNs before the start.
    found.settled = before && after && SameFolder(*before, *after) &&
                    before->changedNs <= started - kSettledNs &&
                    before->modifiedNs <= started - kSettledNs;
    // Being settled implies that before has a value, so it can be dereferenced from here on. A
    // cache file that already says the same is not rewritten.
    if (!found.settled || (kept && SameFolder(kept->stamp, *before) && kept->names == found.names))
        return found;
    // A cache: a folder it cannot be written to costs the next start a listing, no more.
    try {
        std::error_code error;
        fs::create_directories(m_cacheFolder, error);
        // Needs no flush to disk: a file torn by a crash fails the checks in Read and is listed
        // anew.
        WriteFileAtomicallyUnsynced(cacheFile, Write(folder, Kept{*before, found.names}));
    } catch (const FileError&) {
    }
    return found;
}
