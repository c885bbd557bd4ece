// What the conflict copies' commands share: a copy's name as the boxes show it, and its
// move to the desktop's trash.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

QString ShownCopyName(const std::filesystem::path& path);

// Moves the copy to the desktop's trash (the XDG trash); the text that says it could
// not, when it could not.
std::optional<QString> MoveCopyToTrash(const std::filesystem::path& copy);
