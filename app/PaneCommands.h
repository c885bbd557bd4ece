// The commands each pane handles while it is the active one: the edit commands and
// printing for the editor, printing for the tree pane (its node commands are the tree
// pane's own).
#pragma once

#include "CommandTarget.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class PrintPrompt;
class QPlainTextEdit;
class QPrinter;

// Prints through the print dialog (ID_FILE_PRINT) or on the default printer without
// one (ID_FILE_PRINT_DIRECT); when that printer is not there, the dialog is shown after
// all.
class PanePrinter {
public:
    explicit PanePrinter(PrintPrompt& prompt) : m_prompt(prompt) {}
    // The window the print dialog is modal to.
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The printer ID_FILE_PRINT_DIRECT prints on; empty: the default one.
    void setDirectPrinterName(const QString& name) { m_directPrinterName = name; }

    void print(int commandId, const std::function<void(QPrinter&)>& draw);

private:
    PrintPrompt& m_prompt;
    QPointer<QWidget> m_owner;
    QString m_directPrinterName;
};

// Undo, Redo, Cut, Copy and Paste, enabled by the editor's undo state, selection and the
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
