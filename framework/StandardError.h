// What the program tells a user who started it from a shell, where a box may never be
// seen: lines on standard error, in the locale's encoding.
#pragma once

class QString;

// Writes the line, which ends in its own line feed.
void TellStandardError(const QString& line);
