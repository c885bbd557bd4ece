// Who takes the saves of notes and indexes for the history of versions (FileSave.h), for
// the classes that only pass a taker on.
#pragma once

#include <functional>

struct FileSave;

// Takes each save; never throws, and never makes the save wait.
using FileSaveTaker = std::function<void(FileSave save)>;
