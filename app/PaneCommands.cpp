#include "PaneCommands.h"

#include "PagePrinting.h"
#include "PrintPrompt.h"
#include "Resource.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>

namespace {

// A printer of the system, or a PDF file with its name; Qt falls back to a nameless PDF
// where the system has no printing at all.
bool CanPrintOn(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

} // namespace

void PanePrinter::print(int commandId, const std::function<void(QPrinter&)>& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    if (commandId == ID_FILE_PRINT && !m_prompt.choosePrinter(printer, m_owner))
        return;
    if (commandId == ID_FILE_PRINT_DIRECT) {
        m_prompt.useDirectPrinter(printer, m_directPrinterName);
        // Without such a printer nothing would come out, unnoticed: the user picks one.
        if (!CanPrintOn(printer) && !m_prompt.choosePrinter(printer, m_owner))
            return;
    }
    draw(printer);
}

EditorPaneCommands::EditorPaneCommands(QPlainTextEdit& editor, PanePrinter& printer)
{
    onCommand(ID_EDIT_UNDO, [&editor] { editor.undo(); });
    onUpdate(ID_EDIT_UNDO, [&editor](CommandState& state) {
        state.enabled = editor.document()->isUndoAvailable();
    });
    onCommand(ID_EDIT_REDO, [&editor] { editor.redo(); });
    onUpdate(ID_EDIT_REDO, [&editor](CommandState& state) {
        state.enabled = editor.document()->isRedoAvailable();
    });
    onCommand(ID_EDIT_CUT, [&editor] { editor.cut(); });
    onUpdate(ID_EDIT_CUT, [&editor](CommandState& state) {
        state.enabled = editor.textCursor().hasSelection();
    });
    onCommand(ID_EDIT_COPY, [&editor] { editor.copy(); });
    onUpdate(ID_EDIT_COPY, [&editor](CommandState& state) {
        state.enabled = editor.textCursor().hasSelection();
    });
    onCommand(ID_EDIT_PASTE, [&editor] { editor.paste(); });
    onUpdate(ID_EDIT_PASTE, [&editor](CommandState& state) { state.enabled = editor.canPaste(); });

    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
        onCommand(id, [&editor, &printer, id] {
            printer.print(id, [&editor](QPrinter& target) {
                PrintPlainText(target, editor.toPlainText(), editor.font());
            });
        });
    }
}

TreePaneCommands::TreePaneCommands(PanePrinter& printer)
{
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT})
        onCommand(id, [&printer, id] { printer.print(id, PrintBlankPage); });
}
