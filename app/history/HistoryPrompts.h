// The boxes both history dialogs show.
#pragma once

#include "Prompts.h"

#include <filesystem>

// The caption of every box the history dialogs show.
extern const QString kHistoryCaption;

// The database could not be read (it is locked, unreadable or of a later program).
PromptMessage HistoryUnreadableBox(const std::filesystem::path& database, QWidget* owner);
// What a version cannot be used for, and why.
PromptMessage HistoryRefusalBox(const QString& text, QWidget* owner);
