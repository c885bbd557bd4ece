// The recent-file list of the "树(&T)" menu: at most four indexes, the latest opened or
// saved first, kept in the profile between runs.
#pragma once

#include "CommandTarget.h"
#include "Profile.h"

#include <QDir>
#include <QString>
#include <QStringList>

// A path as a menu shows it: relative to currentFolder when the file lies inside it,
// then, when longer than maxLength characters, with its middle folders replaced by
// "..." so that the root and as many of the last folders as fit stay. The file name
// is always shown whole, alone when nothing else fits beside it.
QString DisplayPath(const QString& path, const QString& currentFolder, int maxLength = 30);

class RecentFileList {
public:
    const QStringList& files() const { return m_files; }
    bool isEmpty() const { return m_files.isEmpty(); }
    int size() const { return static_cast<int>(m_files.size()); }
    QString at(int index) const { return m_files.at(index); }

    // Puts the file first, made absolute; a file already listed moves up, and the fifth
    // entry drops out.
    void add(const QString& path);
    // Takes an entry out, for a file that could not be opened.
    void remove(int index);

    // "&1 " + the display path of entry index, with each "&" of the path doubled.
    QString menuText(int index, const QString& currentFolder = QDir::currentPath()) const;
    // The menu item of ID_FILE_MRU_FILE1 + index: the entry's text, enabled; while the
    // list is empty the first item reads "最近树" and is disabled; items past the end
    // are hidden.
    CommandState commandState(int index, const QString& currentFolder = QDir::currentPath()) const;

    void load(const Profile& profile);
    void save(Profile& profile) const;

private:
    QStringList m_files;
};
