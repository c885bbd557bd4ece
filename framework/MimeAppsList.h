// Edits of the desktop's list of default programs (mimeapps.list) that touch one line
// and keep every other byte of the user's file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// content with "mimeType=desktopId" in the [Default Applications] group. Unchanged when
// the group already names a program for mimeType: that is the user's choice, or ours.
QByteArray WithDefaultApplication(const QByteArray& content, const QString& mimeType,
                                  const QString& desktopId);

// content without the line "mimeType=desktopId" in [Default Applications]; a default the
// user set for another program stays. A file left with nothing but the empty group
// becomes empty.
QByteArray WithoutDefaultApplication(const QByteArray& content, const QString& mimeType,
                                     const QString& desktopId);
