// Where start-up looks for the settings file Plumaro.ini, the home prefix a file found
// outside the current folder gives, and the notebook made for a user who has none.
#pragma once

#include "files/FileError.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

struct DesktopFolders;

// A settings file that was found.
struct SettingsFile {
    QString path;         // absolute
    bool inCurrentFolder; // the first place looked in

    // The notes' home for the prefix in the file. A relative prefix (an empty one too) is
    // relative to the file's folder, so that a notebook started from elsewhere finds its
    // notes; only in the current folder does it stay relative to the current folder.
    std::string HomePrefix(std::string prefix) const;
};

struct SettingsSearch {
    QStringList looked;                // every file looked for, in order
    std::optional<SettingsFile> found; // the first of them that exists
};

// Looks in the current folder, then in the folder of the index named on the command line
// (indexArgument, empty when none), then in configHome/Plumaro. A place is looked in once.
SettingsSearch FindSettingsFile(const QString& indexArgument, const QString& configHome);

// No settings file in any of the places looked in.
class SettingsNotFound : public FileError {
public:
    SettingsNotFound();
};

// The notebook offered to a user who has no settings file: a home folder with NoteDAT,
// and a settings file in the last place looked in that names it.
struct NotebookHome {
    QString home;     // dataHome/Plumaro/
    QString settings; // configHome/Plumaro/Plumaro.ini

    static NotebookHome ForUser(const DesktopFolders& folders);
    // Makes the folders and writes the settings file. False when that fails, and standard
    // error says why.
    bool Make() const;
    // The index a new notebook starts with, in its home folder: one top node whose note
    // tells how to go on. An index of that name that is there already is kept as it is.
    // Its absolute path; empty when it cannot be written, and standard error says why.
    QString MakeFirstIndex() const;
};

// The first index's name, the same in every language, so that a later start finds it.
inline constexpr const char16_t* kFirstIndexName = u"笔记.nid";
