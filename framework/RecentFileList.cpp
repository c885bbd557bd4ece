/*
 * Keeps a list of files, newest first, and works out the text and state of each one's menu entry.
 * add() keeps the list short and free of repeats, while load() and save() exchange it with a
 * Profile, so a change reaches the profile only through save(). For the menu, commandState() calls
 * menuText(), which shortens the path with DisplayPath().
 */
#include "RecentFileList.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString EmptyListText()
{
    return QCoreApplication::translate("RecentFileList", "最近树");
}
const QString kElision = QStringLiteral("...");

QString RelativeToFolder(const QString& path, const QString& currentFolder)
{
    if (currentFolder.isEmpty())
        return path;
    QString folder = QDir::cleanPath(currentFolder);
    // The closing slash keeps the match to whole folder names: "/a/b" must not match "/a/bc/d".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (path.size() > folder.size() && path.startsWith(folder))
        return path.mid(folder.size());
    return path;
}

} // namespace

// Drops leading folders until the path fits. With maxLength 20, "/home/docs/work/plan.nid" has 24
// characters; the fixed part "/.../" takes 5, "work/plan.nid" brings it to 18, and adding "docs/"
// would make 23, so the result is "/.../work/plan.nid".
QString DisplayPath(const QString& path, const QString& currentFolder, int maxLength)
{
    const QString shown = RelativeToFolder(path, currentFolder);
    if (shown.size() <= maxLength)
        return shown;
    const qsizetype lastSlash = shown.lastIndexOf(u'/');
    if (lastSlash < 0)
        return shown;
    const QString root = shown.startsWith(u'/') ? QStringLiteral("/") : QString();
    const QStringList folders =
        shown.mid(root.size(), lastSlash - root.size()).split(u'/', Qt::SkipEmptyParts);
    const qsizetype fixedLength = root.size() + kElision.size() + 1;

    QString tail = shown.mid(lastSlash + 1);
    // A file name is not cut: if it does not fit beside the "...", it is returned alone, even when
    // longer than maxLength.
    if (fixedLength + tail.size() > maxLength)
        return tail;
    // The first folder always goes: it is the one "..." stands for at least.
    for (qsizetype index = folders.size() - 1; index > 0; --index) {
        const QString longer = folders.at(index) + u'/' + tail;
        if (fixedLength + longer.size() > maxLength)
            break;
        tail = longer;
    }
    return root + kElision + u'/' + tail;
}

void RecentFileList::add(const QString& path)
{
    // Made absolute and cleaned, so that "x/../b.nid" and "b.nid" count as one file and
    // removeAll() finds the earlier entry.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > kMaxRecentFiles)
        m_files.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < size())
        m_files.removeAt(index);
}

QString RecentFileList::menuText(int index, const QString& currentFolder) const
{
    QString shown = DisplayPath(m_files.at(index), currentFolder);
    // A single & would mark a shortcut letter in the menu. The doubling comes before the "&1 "
    // prefix is joined on, whose own & must stay single.
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(index + 1) + shown;
}

CommandState RecentFileList::commandState(int index, const QString& currentFolder) const
{
    CommandState state;
    if (index < size()) {
        state.text = menuText(index, currentFolder);
        state.visible = true;
    } else if (index == 0) {
        state.enabled = false;
        state.text = EmptyListText();
        state.visible = true;
    } else {
        state.enabled = false;
        state.visible = false;
    }
    return state;
}

void RecentFileList::load(const Profile& profile)
{
    m_files = profile.recentFiles();
}

void RecentFileList::save(Profile& profile) const
{
    profile.setRecentFiles(m_files);
}
