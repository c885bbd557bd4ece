// What the file-reading fuzz targets share: a failed property stops the run with its
// name, and one scratch folder per process holds the files each input is written to.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

inline void Check(bool holds, const char* target, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

// A folder of this process's own, made on first use and left for the system to clear;
// in memory where there is such a file system, since every save flushes to disk.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = base / "plumaro-fuzz.XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "fuzz", "cannot make a scratch folder");
        std::filesystem::create_directory(std::filesystem::path(pattern) / "NoteDAT");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteScratchFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
