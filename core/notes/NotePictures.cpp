/*
 * Recognises picture files by extension, turns the destinations written in notes into file names,
 * and saves or copies picture bytes. The extension lookups share one table of formats. Saving
 * lists the folder once, picks the first unused number, claims that name with an empty file and
 * then writes the bytes over it, so two savers cannot end up with the same name.
 */
#include "notes/NotePictures.h"

#include "files/FileIo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

struct PictureFormat {
    std::string_view extension;
    std::string_view mimeType;
};
// Extensions must be in small letters here, because FormatOf lowers the file name's extension
// before comparing.
constexpr std::array<PictureFormat, 6> kFormats{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"webp", "image/webp"},
}};

// Picture names have seven digits after this letter.
constexpr char kNameLetter = 'P';
constexpr int kDigits = 7;
// The largest number that fits in kDigits digits; the two must change together, or names would
// grow longer than the rest.
constexpr unsigned kNameCount = 9999999;

// Changes only A to Z, whatever the locale; other bytes, such as those of accented letters, stay
// as they are.
std::string Lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// Looks only at what follows the last dot: "a.b.PNG" is a PNG, while "png" and "a." match nothing.
// The result points into kFormats, so it stays valid.
const PictureFormat* FormatOf(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string extension = Lowered(fileName.substr(dot + 1));
    const auto found = std::find_if(kFormats.begin(), kFormats.end(), [&](const PictureFormat& f) {
        return f.extension == extension;
    });
    return found == kFormats.end() ? nullptr : &*found;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string StemOf(unsigned number)
{
    // Room for the letter, the ten digits a 32-bit number can need and the final zero; 42 gives
    // "P0000042".
    char stem[16];
    std::snprintf(stem, sizeof stem, "%c%0*u", kNameLetter, kDigits, number);
    return stem;
}

} // namespace

std::optional<std::string> PictureExtensionOf(std::string_view fileName)
{
    if (const PictureFormat* format = FormatOf(fileName))
        return std::string(format->extension);
    return std::nullopt;
}

std::string_view PictureMimeType(std::string_view fileName)
{
    const PictureFormat* format = FormatOf(fileName);
    return format ? format->mimeType : std::string_view();
}

std::optional<std::string> PictureFileOf(std::string_view destination)
{
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    const std::size_t colon = destination.find_first_of(":/?#");
    if (destination.empty() || (colon != std::string_view::npos && destination[colon] == ':'))
        return std::nullopt;
    std::string file;
    file.reserve(destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i) {
        // An escape needs two hex digits after the "%": "%20" gives 2 * 16 + 0 = 32, a space. A
        // "%" followed by anything else, or too near the end, is kept as written.
        const int high = i + 2 < destination.size() ? HexValue(destination[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(destination[i + 2]) : -1;
        if (destination[i] == '%' && low >= 0) {
            file += char(high * 16 + low);
            i += 2;
        } else {
            file += destination[i];
        }
    }
    // What follows "?" or "#" is no part of a file's name.
    file.resize(std::min(file.size(), file.find_first_of("?#")));
    if (file.empty())
        return std::nullopt;
    return file;
}

std::string SavePicture(const NoteStorage& storage, std::string_view extension,
                        std::string_view bytes)
{
    const std::string folder(kPictureFolder);
    const fs::path osFolder = storage.OsName(folder);
    std::error_code error;
    // A failure is not reported here: the listing then finds nothing, and creating the file below
    // throws instead.
    fs::create_directories(osFolder, error);
    // The stems in use, in small letters: a name differing only in case or extension
    // would be mistaken for the other where case is ignored, or by the user.
    std::unordered_set<std::string> taken;
    for (fs::directory_iterator entry(osFolder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string leaf = entry->path().filename().native();
        // Cut at the first dot, so "P0000001.old.png" also takes the number 1. With that file and
        // "p0000002.JPG" in the folder, the next picture is number 3.
        taken.insert(Lowered(leaf.substr(0, leaf.find('.'))));
    }
    for (unsigned number = 1; number <= kNameCount; ++number) {
        const std::string stem = StemOf(number);
        if (taken.contains(Lowered(stem)))
            continue;
        const std::string name = folder + "/" + stem + "." + std::string(extension);
        try {
            CreateFileExclusively(storage.OsName(name));
        } catch (const FileError& failure) {
            // The create fails both for a name that is taken and for a real error; only the first
            // may go on to the next number, or a folder that cannot be written would be tried for
            // each number.
            if (PathExists(storage.OsName(name)))
                continue; // made since the listing
            throw failure.WithPath(storage.NotePath(name));
        }
        try {
            WriteFileAtomically(storage.OsName(name), bytes);
        } catch (const FileError& failure) {
            // The empty file made above is this call's own, so it is removed rather than left
            // holding its number.
            storage.RemoveMade(name);
            throw failure.WithPath(storage.NotePath(name));
        }
        return name;
    }
    throw FileError(FileErrorCause::Generic, storage.NotePath(folder));
}

void CopyPicture(const NoteStorage& storage, std::string_view file, const fs::path& destination)
{
    // Read in full first, so that a picture that cannot be read leaves no new folders and no
    // change to an earlier copy.
    const std::string bytes = storage.Read(file);
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    WriteFileAtomically(destination, bytes);
}
