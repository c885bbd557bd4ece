// Prompts for benchmarks: Yes to every question, the escape button of every box of
// named buttons, no file or font chosen; dialogs go to the handler the benchmark sets.
#pragma once

#include "Prompts.h"

#include <QDialog>
#include <functional>

class BenchPrompts : public Prompts {
public:
    PromptAnswer message(const PromptMessage& message) override
    {
        return message.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    int choose(const PromptChoice& choice) override { return choice.escapeButton; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&, QWidget*) override { return {}; }
    int exec(QDialog& dialog) override { return onDialog ? onDialog(dialog) : QDialog::Rejected; }

    std::function<int(QDialog&)> onDialog;
};
