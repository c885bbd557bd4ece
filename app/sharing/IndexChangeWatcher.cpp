#include "sharing/IndexChangeWatcher.h"

#include "CodePage.h"
#include "FileErrorText.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "files/FileError.h"
#include "files/FileIo.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

QString ReloadedText()
{
    return QCoreApplication::translate("IndexChangeWatcher",
                                       "索引文件已被其他程序修改，已重新载入。");
}

QString MergeLaterText()
{
    return QCoreApplication::translate("IndexChangeWatcher",
                                       "索引文件已被其他程序修改，保存时将合并。");
}

QString GoneText()
{
    return QCoreApplication::translate("IndexChangeWatcher",
                                       "索引文件 %1 已不在磁盘上。树仍保留，保存时将重新写入。");
}

QString FolderText()
{
    return QCoreApplication::translate(
        "IndexChangeWatcher", "索引文件 %1 已被一个文件夹取代。树仍保留，请用“另存为”保存。");
}

QString UnreadableText()
{
    return QCoreApplication::translate("IndexChangeWatcher",
                                       "索引文件已被其他程序修改，但无法读取：%1");
}

QString MergedText()
{
    return QCoreApplication::translate("IndexChangeWatcher", "已与其他程序对索引文件的修改合并。");
}

QString MergedWithConflictsText()
{
    return QCoreApplication::translate("IndexChangeWatcher",
                                       "已与其他程序对索引文件的修改合并，%1 个节点有冲突。");
}

} // namespace

IndexChangeWatcher::IndexChangeWatcher(CPlumaroDoc& document, IndexDocumentManager& documents,
                                       CLeftView& tree, QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_tree(tree)
{
    m_busyRetry.setSingleShot(true);
    m_busyRetry.setInterval(kBusyRetryMs);
    connect(&m_busyRetry, &QTimer::timeout, this, &IndexChangeWatcher::changedOutside);
    connect(&m_watcher, &FileWatcher::changedOutside, this, &IndexChangeWatcher::changedOutside);
    connect(&m_watcher, &FileWatcher::gone, this, &IndexChangeWatcher::gone);
    // The file as opened here is this window's own, and so is the one a save wrote, as
    // soon as it is written: what comes after it (a box may be up) is another program's.
    connect(&m_documents, &IndexDocumentManager::fileUsed, this, [this](const QString& path) {
        if (path != m_watchedPath)
            m_watcher.watch(OsFileName(path));
        m_watchedPath = path;
    });
    connect(&m_documents, &IndexDocumentManager::written, this, [this](const QString& path) {
        if (path == m_watchedPath)
            m_watcher.acceptCurrent();
    });
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this, [this] {
        if (m_documents.pathName().isEmpty()) {
            m_watcher.watch({});
            m_watchedPath.clear();
        }
    });
    connect(&m_documents, &IndexDocumentManager::merged, this, [this](std::size_t conflicts) {
        emit told(conflicts ? MergedWithConflictsText().arg(conflicts) : MergedText());
    });
}

void IndexChangeWatcher::changedOutside()
{
    // A question or a note's load or save is under way, which a new list would pull the
    // nodes from under.
    if (QApplication::activeModalWidget() || m_document.NoteBusy()) {
        m_busyRetry.start();
        return;
    }
    takeChange();
}

void IndexChangeWatcher::takeChange()
{
    const QString path = m_documents.pathName();
    if (path.isEmpty())
        return;
    std::string bytes;
    try {
        bytes = ReadWholeFile(OsFileName(path));
    } catch (const FileError& error) {
        if (error.cause() == FileErrorCause::FileNotFound)
            gone();
        else
            emit told(UnreadableText().arg(FileErrorMessage(error.cause(), path)));
        return;
    }
    // A save of this window's own, or the file put back as it was.
    if (m_documents.holdsLastKnown(bytes))
        return;
    // The note is asked about first, as a click on another node asks: saving it can give
    // its node a note file, a change of the tree, which then waits for the merge too.
    if (m_document.m_bTreeModified || !m_tree.OfferToSaveEditedNote() ||
        m_document.m_bTreeModified) {
        emit told(MergeLaterText());
        return;
    }
    const CLeftView::ViewState view = m_tree.CaptureViewState();
    m_documents.ReloadInPlace(std::move(bytes));
    m_tree.RestoreViewState(view);
    emit told(ReloadedText());
}

void IndexChangeWatcher::gone()
{
    const QString path = m_documents.pathName();
    if (path.isEmpty())
        return;
    const bool folder = KindOfPath(OsFileName(path)) == PathKind::NotAFile;
    emit told((folder ? FolderText() : GoneText()).arg(path));
}
