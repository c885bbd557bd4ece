// The commands each pane handles while it is the active one: the edit commands and
// printing for the editor, printing for the tree pane (its node commands are the tree
// pane's own).
#pragma once

#include "CommandTarget.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class PrintPrompt;
class QPlainTextEdit;
class QPrinter;

// Prints through the print dialog (ID_FILE_PRINT) or on the default printer without
// one (ID_FILE_PRINT_DIRECT).
class PanePrinter {
public:
    explicit PanePrinter(PrintPrompt& prompt) : m_prompt(prompt) {}
    // The window the print dialog is modal to.
    void setOwner(QWidget* owner) { m_owner = owner; }

    void print(int commandId, const std::function<void(QPrinter&)>& draw);

private:
    PrintPrompt& m_prompt;
    QPointer<QWidget> m_owner;
};

// Undo, Cut, Copy and Paste, enabled by the editor's undo state, selection and the
// clipboard; printing its text.
class EditorPaneCommands : public CommandMap {
public:
    EditorPaneCommands(QPlainTextEdit& editor, PanePrinter& printer);
};

// Printing the tree pane: the pane draws nothing, so one empty page.
class TreePaneCommands : public CommandMap {
public:
    explicit TreePaneCommands(PanePrinter& printer);
};
