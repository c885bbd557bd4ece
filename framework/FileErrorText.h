// What the user is told about a failed file operation: the message for its cause, with
// %1 standing for the file's name, as every file-error box of the program shows it.
#pragma once

#include "files/FileError.h"

#include <QString>

// The message for a cause, with the placeholder %1 still in it.
QString FileErrorCauseText(FileErrorCause cause);
// The message for a cause with %1 replaced by the file's name as it is shown.
QString FileErrorMessage(FileErrorCause cause, const QString& fileName);
// The message for a note operation's error: its path is code-page bytes. Causes other
// than not found, bad path, access denied, sharing violation, disk full, too large and
// a folder are told as an error not known.
QString FileErrorMessageForNote(const FileError& error);
