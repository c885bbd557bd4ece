// Many files replaced atomically at once, waiting for the disk about once for all of
// them instead of twice for each: every new file is written beside its target and
// flushed, many at a time, then all are renamed, then each folder is flushed once.
// However the program or the system stops, each target holds either its old bytes or
// its new ones, whole.
#pragma once

#include "files/FileError.h"
#include "threads/WorkProgress.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct FileToWrite {
    std::filesystem::path path;
    std::string_view bytes;
};

// Where a batch has come to: the new file of one target written and flushed (from any
// of the threads doing them), all of them, one target replaced, all folders flushed.
enum class BatchStep { Made, Flushed, Renamed, FoldersFlushed };
// Told after each step, one step at a time, with the file's place in the batch (0 for
// the steps of all).
using BatchStepSeen = std::function<void(BatchStep step, std::size_t file)>;

// Writes each file as WriteFileAtomically does. A file that fails leaves its target as
// it was and the others go on; the result tells, in the batch's order, each file's
// error or none. progress, when given, counts the files written.
std::vector<std::optional<FileError>> WriteFilesAtomically(std::span<const FileToWrite> files,
                                                           WorkProgress* progress = nullptr,
                                                           const BatchStepSeen& seen = {});
