/*
 * Turns the cause of a failed file operation into a translated sentence naming the file. The cause
 * first selects a template holding %1, then the name takes that marker's place. Errors from note
 * operations go through a filter first, which reduces the less expected causes to the generic one,
 * and their path is decoded from code-page bytes.
 */
#include "FileErrorText.h"

#include "CodePage.h"

#include <QCoreApplication>

QString FileErrorCauseText(FileErrorCause cause)
{
    // There is no default label: Generic leaves the switch and reaches the unknown-error text at
    // the end, as would a value without a case. A new cause therefore needs its own case here to
    // get its own message.
    switch (cause) {
    case FileErrorCause::Generic:
        break;
    case FileErrorCause::FileNotFound:
        return QCoreApplication::translate("FileErrorText", "没有找到 %1。");
    case FileErrorCause::BadPath:
        return QCoreApplication::translate("FileErrorText", "%1 中包含无效的路径。");
    case FileErrorCause::TooManyOpenFiles:
        return QCoreApplication::translate("FileErrorText", "无法打开 %1 因为太多文件已被打开。");
    case FileErrorCause::AccessDenied:
        return QCoreApplication::translate("FileErrorText", "对 %1 的存取被拒绝。");
    case FileErrorCause::InvalidFile:
        return QCoreApplication::translate("FileErrorText", "一个无效的文件柄与 %1 相关联。");
    case FileErrorCause::DirectoryFull:
        return QCoreApplication::translate("FileErrorText", "该目录已满，无法创建 %1。");
    case FileErrorCause::HardIO:
        return QCoreApplication::translate("FileErrorText",
                                           "在存取 %1 时一个硬件输入/输出错误被报告。");
    case FileErrorCause::SharingViolation:
        return QCoreApplication::translate("FileErrorText", "在存取 %1 时发生共享违例。");
    case FileErrorCause::LockViolation:
        return QCoreApplication::translate("FileErrorText", "在存取 %1 时发生锁违例。");
    case FileErrorCause::DiskFull:
        return QCoreApplication::translate("FileErrorText", "在存取 %1 时磁盘已满。");
    case FileErrorCause::EndOfFile:
        return QCoreApplication::translate("FileErrorText", "试图越过其尾端对 %1 进行读写。");
    case FileErrorCause::TooLarge:
        return QCoreApplication::translate("FileErrorText", "%1 太大，无法读入内存。");
    case FileErrorCause::IsFolder:
        return QCoreApplication::translate("FileErrorText", "%1 是一个文件夹。");
    }
    return QCoreApplication::translate("FileErrorText", "在对 %1 进行访问时发生了一个不明错误。");
}

QString FileErrorMessage(FileErrorCause cause, const QString& fileName)
{
    // The name is inserted once; a "%1" inside the name itself stays as it is.
    QString text = FileErrorCauseText(cause);
    // A template without the marker, such as a translation that dropped it, is returned as it is,
    // without the name. Otherwise the two characters of "%1" are replaced at that one position.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    return at < 0 ? text : text.replace(at, 2, fileName);
}

QString FileErrorMessageForNote(const FileError& error)
{
    // A note's box names the causes a note operation is known for, and a folder where
    // the note was; any other is told as an error not known.
    FileErrorCause cause = FileErrorCause::Generic;
    // Only the causes listed here pass through; for example, LockViolation stays Generic and gets
    // the unknown-error text although it has a message of its own. A cause added to the enum is
    // also told as unknown until it is listed here.
    switch (error.cause()) {
    case FileErrorCause::FileNotFound:
    case FileErrorCause::BadPath:
    case FileErrorCause::AccessDenied:
    case FileErrorCause::SharingViolation:
    case FileErrorCause::DiskFull:
    case FileErrorCause::TooLarge:
    case FileErrorCause::IsFolder:
        cause = error.cause();
        break;
    default:
        break;
    }
    return FileErrorMessage(cause, FromCodePage(error.path()));
}
