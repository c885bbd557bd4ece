// The language of plumaro-index's documents, chosen as the program chooses its own: by the
// environment (LANGUAGE, or else the first of LC_ALL, LC_MESSAGES, LANG that is set), the
// first Chinese or English language named deciding; English when neither is.
#pragma once

#include "exchange/ExportWriters.h"

#include <functional>

// The value of an environment variable; null when not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

bool WantsChinese(const EnvironmentLookup& lookup);

// The words of an export in that language.
ExportWords ExportWordsFor(const EnvironmentLookup& lookup);
// ... of this process's environment.
ExportWords ExportWordsOfEnvironment();
