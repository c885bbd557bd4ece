// The pictures of a notebook: saved below the note folder under free names, and found
// again from the destinations notes write for them ("![](NoteDAT/images/P0000001.png)",
// relative to the home prefix as a note file's name is). Nothing here removes one.
#pragma once

#include "notes/NoteStorage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The folder pictures are saved in, relative to the home prefix.
inline constexpr std::string_view kPictureFolder = "NoteDAT/images";

// Whether a file name ends in the extension of a picture format a note may hold (PNG,
// JPEG, GIF, SVG, WebP), in any letter case; the extension in small letters, without
// its dot, or none.
std::optional<std::string> PictureExtensionOf(std::string_view fileName);

// The MIME type of a picture by its file name's extension; empty for no picture's.
std::string_view PictureMimeType(std::string_view fileName);

// The file a picture's destination names, relative to the home prefix, with its %XX
// escapes decoded (bytes as the note has them); none for an empty destination or one
// that names a scheme (http:, file:, data:), which is no file of the notebook's.
std::optional<std::string> PictureFileOf(std::string_view destination);

// Saves bytes as a new picture "NoteDAT/images/P0000001.EXT" under the first number no
// file of that folder has, in any letter case and with any extension, making the folder
// when it is not there. Returns its name relative to the home prefix. FileError when it
// cannot be written; a file already there is never replaced.
// Copies a picture (relative to the home prefix) to destination, making the folders on
// its way and replacing an earlier copy there. FileError when it cannot.
void CopyPicture(const NoteStorage& storage, std::string_view file,
                 const std::filesystem::path& destination);

std::string SavePicture(const NoteStorage& storage, std::string_view extension,
                        std::string_view bytes);
