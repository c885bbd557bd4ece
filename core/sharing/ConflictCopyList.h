// The names of the conflict copies in a folder, kept between runs in the user's cache with
// the folder's stamp at the time: listing a notes folder of a million files costs a good
// part of a second of the system's time, and a folder whose inode has not changed since
// (the same folder, the same change time) holds the same names. Any entry added, taken
// away or renamed moves the folder's change time, which no program can set; a folder
// changed within a second of its listing is listed again until it has been still that
// long, since a change in the same tick of the clock would leave the time as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ConflictCopyList {
public:
    // A folder must have been left alone this long before a listing of it is kept.
    static constexpr long long kSettledNs = 1'000'000'000;

    explicit ConflictCopyList(std::filesystem::path cacheFolder)
        : m_cacheFolder(std::move(cacheFolder))
    {}
    // $XDG_CACHE_HOME/Plumaro/conflict-copies
    static ConflictCopyList ForUser();

    struct Found {
        std::vector<std::string> names; // of the regular files named as copies, sorted
        // False when the folder had changed too lately for this listing to be kept: a look
        // after kSettledNs keeps it.
        bool settled = true;
    };
    // The copies in folder: as kept, when it has not changed since; listed otherwise, and
    // then kept if settled. fresh lists it whatever was kept. FileError when it cannot be
    // listed.
    Found Look(const std::filesystem::path& folder, bool fresh = false) const;

    std::filesystem::path CacheFile(const std::filesystem::path& folder) const;

private:
    std::filesystem::path m_cacheFolder;
};
