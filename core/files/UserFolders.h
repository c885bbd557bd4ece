// The user's folders for a program's own files, as the XDG base directories name them.
#pragma once

#include <filesystem>

// $variable when it names an absolute folder, else the home folder and belowHome
// (UserFolder("XDG_DATA_HOME", ".local/share")). The home folder is $HOME, else the one
// the user database gives.
std::filesystem::path UserFolder(const char* variable, const char* belowHome);
