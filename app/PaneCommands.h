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
class QTreeView;
class TreeModel;

enum class PrintOutcome {
    Printed,
    Cancelled, // in the print dialog
    NoPrinter, // printing without a dialog, and the printer asked for is not there
    Failed,    // the printer could not be opened; so too before any print
};

// Prints through the print dialog (ID_FILE_PRINT) or, without one, on the printer
// named or the default one (ID_FILE_PRINT_DIRECT, which nobody may be there to answer).
class PanePrinter {
public:
    explicit PanePrinter(PrintPrompt& prompt) : m_prompt(prompt) {}
    // The window the print dialog is modal to.
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The printer ID_FILE_PRINT_DIRECT prints on; empty: the default one.
    void setDirectPrinterName(const QString& name) { m_directPrinterName = name; }

    // draw is false when it could not open the printer.
    void print(int commandId, const std::function<bool(QPrinter&)>& draw);
    // How the last print went: the commands report to no one, a start that prints
    // without a window must say what went wrong.
    PrintOutcome lastOutcome() const { return m_lastOutcome; }

private:
    PrintPrompt& m_prompt;
    QPointer<QWidget> m_owner;
    QString m_directPrinterName;
    PrintOutcome m_lastOutcome = PrintOutcome::Failed;
};

// Undo, Redo, Cut, Copy and Paste, enabled by the editor's undo state, selection and the
// clipboard; printing its text.
class EditorPaneCommands : public CommandMap {
public:
    EditorPaneCommands(QPlainTextEdit& editor, PanePrinter& printer);
};

// Printing the tree pane: every item's name as the view shows it, folded ones included,
// indented by its level, one a line, in the view's font.
class TreePaneCommands : public CommandMap {
public:
    TreePaneCommands(const QTreeView& view, const TreeModel& tree, PanePrinter& printer);
};
