/*
 * Builds the message boxes of the history dialogs and lists a file's versions for them.
 * ListVersions turns a read failure into a box and an empty optional, so callers need no handler
 * for it and simply stop.
 */
#include "history/HistoryPrompts.h"

#include "history/History.h"

#include <QCoreApplication>
#include <QFile>

QString HistoryCaption()
{
    return QCoreApplication::translate("HistoryPrompts", "历史版本");
}

namespace {

QString ShownPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

std::optional<std::vector<HistoryVersion>>
ListVersions(History& history, const std::filesystem::path& file, Prompts& prompts, QWidget* owner)
{
    std::optional<std::vector<HistoryVersion>> versions;
    try {
        versions = history.Versions(file);
    } catch (const HistoryError&) {
        // An empty optional means the listing failed, which differs from an empty list: a file
        // without versions still gives a value.
        prompts.message(HistoryUnreadableBox(history.path(), owner));
        return std::nullopt;
    }
    // Asked only after the listing, since it is the listing that may find the database damaged and
    // set it aside. The user is told, and the list is returned all the same.
    if (const std::optional<std::filesystem::path> aside = history.TakeSetAside())
        prompts.message(
            PromptMessage{QCoreApplication::translate(
                              "HistoryPrompts",
                              "历史数据库已损坏，已改名为 %1 留存；以后的版本记在新的数据库中。")
                              .arg(ShownPath(*aside)),
                          HistoryCaption(), PromptButtons::Ok, PromptIcon::Exclamation, owner});
    return versions;
}

PromptMessage HistoryUnreadableBox(const std::filesystem::path& database, QWidget* owner)
{
    return PromptMessage{
        QCoreApplication::translate("HistoryPrompts",
                                    "无法读取历史版本：历史数据库 %1 打不开，或正被别的程序占用。")
            .arg(ShownPath(database)),
        HistoryCaption(), PromptButtons::Ok, PromptIcon::Exclamation, owner};
}

PromptMessage HistoryRefusalBox(const QString& text, QWidget* owner)
{
    return PromptMessage{text, HistoryCaption(), PromptButtons::Ok, PromptIcon::None, owner};
}
