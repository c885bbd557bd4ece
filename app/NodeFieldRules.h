// What the node dialogs refuse in a name or a position: the index file keeps one node
// per line with TAB between its fields, so a TAB, CR or LF there would split the node
// apart when the index is read again.
#pragma once

#include <QString>

inline const QString kNameHoldsSeparator = QStringLiteral("节点名称不能包含制表符或换行符!");
inline const QString kPathHoldsSeparator = QStringLiteral("节点位置不能包含制表符或换行符!");

inline bool fitsIndexField(const QString& text)
{
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}
