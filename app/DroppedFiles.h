// What a drag brings: the local files among its data, which the window opens as indexes
// wherever they are dropped.
#pragma once

#include <QStringList>

class QMimeData;

// The local files among the data, in the order given; empty for none or no data.
QStringList LocalFiles(const QMimeData* data);
