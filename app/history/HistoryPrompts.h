// The boxes both history dialogs show, and the listing they begin with.
#pragma once

#include "Prompts.h"
#include "history/HistoryVersion.h"

#include <filesystem>
#include <optional>
#include <vector>

class History;

// The caption of every box the history dialogs show.
extern const QString kHistoryCaption;

// The database could not be read (it is locked, unreadable or of a later program).
PromptMessage HistoryUnreadableBox(const std::filesystem::path& database, QWidget* owner);
// The versions of file, newest first. A database that cannot be read is told in a box
// (none then), and so is a damaged one the listing set aside (no versions then).
std::optional<std::vector<HistoryVersion>>
ListVersions(History& history, const std::filesystem::path& file, Prompts& prompts, QWidget* owner);
// What a version cannot be used for, and why.
PromptMessage HistoryRefusalBox(const QString& text, QWidget* owner);
