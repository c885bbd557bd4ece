// What stands at a file's name, as the file functions tell it.
#pragma once

enum class PathKind {
    Nothing,  // no such name
    File,     // a regular file, a dangling link, or a name that cannot be looked at
    NotAFile, // a folder, a device, a pipe or a socket
};
