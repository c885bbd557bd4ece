/*
 * Turns the file URLs of a drag into plain paths, skipping web and other links.
 */
#include "DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

QStringList LocalFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
