// The real prompts: Qt's message boxes and the system's file and font dialogs.
#pragma once

#include "Prompts.h"

class QtPrompts : public Prompts {
public:
    PromptAnswer message(const PromptMessage& message) override;
    int choose(const PromptChoice& choice) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial, QWidget* owner) override;
    int exec(QDialog& dialog) override;
};
