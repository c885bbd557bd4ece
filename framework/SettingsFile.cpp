/*
 * Finds the settings file and, for a user who has none, sets up a first notebook. FindSettingsFile
 * yields a SettingsFile, and its HomePrefix turns the prefix read from that file into the notes'
 * home. NotebookHome works in steps: ForUser only computes the two paths, Make creates the folders
 * and the settings file, and MakeFirstIndex then writes a note and an index into the home.
 * MakeFirstIndex has no folder-making step of its own, so Make comes first. Both catch FileError
 * and report by return value.
 */
#include "SettingsFile.h"

#include "CodePage.h"
#include "DesktopRegistration.h"
#include "StandardError.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "notes/NoteStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Our folder below the user's XDG folders.
const QString kProgramFolder = QStringLiteral("Plumaro");

QString SettingsName()
{
    return QString::fromLatin1(kSettingsFileName.data(), qsizetype(kSettingsFileName.size()));
}

// The first index's node, named in the language of the start that made it.
QString FirstNodeName()
{
    return QCoreApplication::translate("SettingsFile", "我的笔记");
}

// The first note: how to add nodes, and where the files are.
QString FirstNoteText(const QString& index, const QString& home)
{
    return QCoreApplication::translate(
               "SettingsFile",
               "在左边的树中按 Insert 键，或选“节点 › 新建”，添加节点；F2 更改，Delete 删除。\r\n"
               "这棵树保存在 %1，笔记保存在 %2NoteDAT/ 中。\r\n"
               "按 Ctrl+S 保存树，按 Ctrl+Alt+S 保存这篇笔记。\r\n")
        .arg(index, home);
}

} // namespace

std::string SettingsFile::HomePrefix(std::string prefix) const
{
    // With the file at /home/u/nb/Plumaro.ini, found outside the current folder, "work/" becomes
    // "/home/u/nb/work/" and an empty prefix "/home/u/nb/".
    if (inCurrentFolder || prefix.starts_with('/'))
        return prefix;
    QString folder = QFileInfo(path).absolutePath();
    // absolutePath ends without a slash except for the root folder, where adding one would give
    // "//".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return ToCodePage(folder) + prefix;
}

SettingsSearch FindSettingsFile(const QString& indexArgument, const QString& configHome)
{
    QStringList folders{QDir::currentPath()};
    // Launchers start programs in the home folder, so a notebook opened from a file
    // manager has its settings beside its index.
    if (!indexArgument.isEmpty())
        folders << QFileInfo(indexArgument).absolutePath();
    folders << configHome + u'/' + kProgramFolder;

    SettingsSearch search;
    for (qsizetype place = 0; place < folders.size(); ++place) {
        // cleanPath makes different spellings of one folder compare equal below; it works on the
        // text alone and does not resolve symbolic links.
        const QString file = QDir(QDir::cleanPath(folders[place])).filePath(SettingsName());
        if (search.looked.contains(file))
            continue;
        search.looked << file;
        if (QFileInfo::exists(file)) {
            // When the index lies in the current folder, its place is skipped as a repeat, so the
            // file still counts as found at place 0.
            search.found = SettingsFile{file, place == 0};
            break;
        }
    }
    return search;
}

SettingsNotFound::SettingsNotFound()
    : FileError(FileErrorCause::FileNotFound, std::string(kSettingsFileName))
{}

NotebookHome NotebookHome::ForUser(const DesktopFolders& folders)
{
    return NotebookHome{folders.dataHome + u'/' + kProgramFolder + u'/',
                        folders.configHome + u'/' + kProgramFolder + u'/' + SettingsName()};
}

bool NotebookHome::Make() const
{
    // mkpath also makes missing parents, so the note folder brings the home folder with it; a
    // folder that exists already counts as success.
    const QString notes =
        home + QString::fromLatin1(kNoteFolder.data(), qsizetype(kNoteFolder.size()));
    for (const QString& folder : {notes, QFileInfo(settings).absolutePath()}) {
        if (!QDir().mkpath(folder)) {
            TellStandardError(
                QStringLiteral("Plumaro: cannot make the folder \"%1\".\n").arg(folder));
            return false;
        }
    }
    try {
        // In UTF-8, as a Linux editor would write it; read back as such.
        const QByteArray text = home.toUtf8();
        // Written last, so that a folder that cannot be made leaves no new settings file naming
        // it.
        WriteFileAtomically(OsFileName(settings),
                            std::string_view(text.constData(), std::size_t(text.size())));
    } catch (const FileError&) {
        TellStandardError(
            QStringLiteral("Plumaro: cannot write the settings file \"%1\".\n").arg(settings));
        return false;
    }
    return true;
}

QString NotebookHome::MakeFirstIndex() const
{
    const QString index = home + QString::fromUtf16(kFirstIndexName);
    if (QFileInfo::exists(index))
        return index;
    DocumentState notebook;
    notebook.m_strHome = ToCodePage(home);
    const NoteStorage notes(notebook, [](std::string_view path) { return OsPath(path); });
    try {
        // A note file left from an earlier notebook is not written over.
        const std::optional<std::string> file = notes.FindFreeFileName();
        // Thrown to reach the handler below, so that running out of free names is reported like a
        // failed write.
        if (!file)
            throw FileError(FileErrorCause::Generic, notes.NotePath("NoteDAT"));
        // The note goes before the index: if this write fails, no index is left that names a
        // missing note.
        WriteFileAtomically(notes.OsName(*file), ToCodePage(FirstNoteText(index, home)));
        CTreeNode* node = notebook.NewNode();
        node->m_strName = ToCodePage(FirstNodeName());
        node->m_strFile = *file;
        notebook.m_pHead = node;
        StoreIndexFile(notebook, OsFileName(index));
    } catch (const FileError&) {
        TellStandardError(QStringLiteral("Plumaro: cannot write the index \"%1\".\n").arg(index));
        return QString();
    }
    return index;
}
