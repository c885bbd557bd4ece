// What the node dialogs refuse in a name or a position: the index file keeps one node
// per line with TAB between its fields, so a TAB, CR or LF there would split the node
// apart when the index is read again.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

inline QString NameHoldsSeparator()
{
    return QCoreApplication::translate("NodeFieldRules", "节点名称不能包含制表符或换行符!");
}

inline QString PathHoldsSeparator()
{
    return QCoreApplication::translate("NodeFieldRules", "节点位置不能包含制表符或换行符!");
}

inline bool fitsIndexField(const QString& text)
{
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

// Why the node dialogs refuse a node name, or no value when they take it.
inline std::optional<QString> nameRefusal(const QString& name)
{
    if (name.isEmpty())
        return QCoreApplication::translate("NodeFieldRules", "请完成节点内容!");
    if (!fitsIndexField(name))
        return NameHoldsSeparator();
    return std::nullopt;
}
