#include "CopyTrash.h"

#include <QFile>

QString ShownCopyName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::optional<QString> MoveCopyToTrash(const std::filesystem::path& copy)
{
    if (QFile::moveToTrash(ShownCopyName(copy)))
        return std::nullopt;
    return QStringLiteral("不能把 %1 移到回收站，它仍留在原处。")
        .arg(ShownCopyName(copy.filename()));
}
