#include "history/HistoryPrompts.h"

#include <QFile>

const QString kHistoryCaption = QStringLiteral("历史版本");

PromptMessage HistoryUnreadableBox(const std::filesystem::path& database, QWidget* owner)
{
    return PromptMessage{
        QStringLiteral("无法读取历史版本：历史数据库 %1 打不开，或正被别的程序占用。")
            .arg(QFile::decodeName(QByteArray::fromStdString(database.string()))),
        kHistoryCaption, PromptButtons::Ok, PromptIcon::Exclamation, owner};
}

PromptMessage HistoryRefusalBox(const QString& text, QWidget* owner)
{
    return PromptMessage{text, kHistoryCaption, PromptButtons::Ok, PromptIcon::None, owner};
}
