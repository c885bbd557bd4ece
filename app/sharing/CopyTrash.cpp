#include "CopyTrash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Qt falls back to folders named "files" and "info" in the current folder when the
// user's trash cannot be made: a copy would vanish into the notebook's folder.
bool HomeTrashUsable()
{
    const QDir trash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Trash"));
    return trash.isAbsolute() && QDir().mkpath(trash.filePath(QStringLiteral("files"))) &&
           QDir().mkpath(trash.filePath(QStringLiteral("info")));
}

} // namespace

QString ShownCopyName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::optional<QString> MoveCopyToTrash(const std::filesystem::path& copy)
{
    if (HomeTrashUsable() && QFile::moveToTrash(ShownCopyName(copy)))
        return std::nullopt;
    return QCoreApplication::translate("CopyTrash", "不能把 %1 移到回收站，它仍留在原处。")
        .arg(ShownCopyName(copy.filename()));
}
