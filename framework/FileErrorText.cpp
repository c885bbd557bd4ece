#include "FileErrorText.h"

#include "CodePage.h"

QString FileErrorCauseText(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::Generic:
        break;
    case FileErrorCause::FileNotFound:
        return QStringLiteral("没有找到 %1。");
    case FileErrorCause::BadPath:
        return QStringLiteral("%1 中包含无效的路径。");
    case FileErrorCause::TooManyOpenFiles:
        return QStringLiteral("无法打开 %1 因为太多文件已被打开。");
    case FileErrorCause::AccessDenied:
        return QStringLiteral("对 %1 的存取被拒绝。");
    case FileErrorCause::InvalidFile:
        return QStringLiteral("一个无效的文件柄与 %1 相关联。");
    case FileErrorCause::DirectoryFull:
        return QStringLiteral("该目录已满，无法创建 %1。");
    case FileErrorCause::HardIO:
        return QStringLiteral("在存取 %1 时一个硬件输入/输出错误被报告。");
    case FileErrorCause::SharingViolation:
        return QStringLiteral("在存取 %1 时发生共享违例。");
    case FileErrorCause::LockViolation:
        return QStringLiteral("在存取 %1 时发生锁违例。");
    case FileErrorCause::DiskFull:
        return QStringLiteral("在存取 %1 时磁盘已满。");
    case FileErrorCause::EndOfFile:
        return QStringLiteral("试图越过其尾端对 %1 进行读写。");
    case FileErrorCause::TooLarge:
        return QStringLiteral("%1 太大，无法读入内存。");
    case FileErrorCause::IsFolder:
        return QStringLiteral("%1 是一个文件夹。");
    }
    return QStringLiteral("在对 %1 进行访问时发生了一个不明错误。");
}

QString FileErrorMessage(FileErrorCause cause, const QString& fileName)
{
    // The name is inserted once; a "%1" inside the name itself stays as it is.
    QString text = FileErrorCauseText(cause);
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    return at < 0 ? text : text.replace(at, 2, fileName);
}

QString FileErrorMessageForNote(const FileError& error)
{
    // A note's box names the causes a note operation is known for, and a folder where
    // the note was; any other is told as an error not known.
    FileErrorCause cause = FileErrorCause::Generic;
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
