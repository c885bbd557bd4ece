/*
 * Ties command ids to what the panes do for them: the constructors register one function that runs
 * a command and, for the edit commands, another that says whether it is enabled. Both panes print
 * the same way, handing PanePrinter a function that draws; print() settles the printer, calls it
 * and keeps the outcome. The registered functions hold references, so editor, view, tree and
 * printer must outlive these command maps.
 */
#include "PaneCommands.h"

#include "CodePage.h"
#include "PagePrinting.h"
#include "PrintPrompt.h"
#include "Resource.h"
#include "TreeModel.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QTreeView>
#include <vector>

namespace {

// Every item from top to bottom, folded ones included: a printout is of the whole tree,
// whatever the pane has open at the moment.
QList<OutlineLine> ShownOutline(const TreeModel& tree)
{
    const std::vector<HTREEITEM> items = tree.ItemsInDisplayOrder();
    QList<OutlineLine> lines;
    lines.reserve(static_cast<qsizetype>(items.size()));
    // The items above the one before, nearest last: a parent always comes before its
    // children, so an item's depth is the count left once its parent is on top.
    std::vector<HTREEITEM> ancestors;
    for (const HTREEITEM item : items) {
        const HTREEITEM parent = tree.GetParentItem(item);
        // Take A, its child B, B's child C, then D beside A. The stack holds nothing for A (level
        // 0), A for B (1), A and B for C (2). D's parent is not on the stack, so everything is
        // popped and D is at level 0 again.
        while (!ancestors.empty() && ancestors.back() != parent)
            ancestors.pop_back();
        lines.push_back({FromCodePage(tree.GetItemText(item)), static_cast<int>(ancestors.size())});
        ancestors.push_back(item);
    }
    return lines;
}

} // namespace

void PanePrinter::print(int commandId, const std::function<bool(QPrinter&)>& draw)
{
    // Every return below sets m_lastOutcome first, so it does not speak of an earlier print.
    QPrinter printer(QPrinter::HighResolution);
    if (commandId == ID_FILE_PRINT && !m_prompt.choosePrinter(printer, m_owner)) {
        m_lastOutcome = PrintOutcome::Cancelled;
        return;
    }
    if (commandId == ID_FILE_PRINT_DIRECT &&
        !m_prompt.useDirectPrinter(printer, m_directPrinterName)) {
        m_lastOutcome = PrintOutcome::NoPrinter;
        return;
    }
    // draw runs before print() returns, so lastOutcome() can be asked right after the command.
    m_lastOutcome = draw(printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

EditorPaneCommands::EditorPaneCommands(QPlainTextEdit& editor, PanePrinter& printer)
{
    onCommand(ID_EDIT_UNDO, [&editor] { editor.undo(); });
    // Asked of the document at each update; no state is kept here that could go stale.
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

    // id is captured by value, since the loop variable is gone when the command runs.
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
        onCommand(id, [&editor, &printer, id] {
            printer.print(id, [&editor](QPrinter& target) {
                return PrintPlainText(target, editor.toPlainText(), editor.font());
            });
        });
    }
}

TreePaneCommands::TreePaneCommands(const QTreeView& view, const TreeModel& tree,
                                   PanePrinter& printer)
{
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
        onCommand(id, [&view, &tree, &printer, id] {
            // The outline is gathered only once a printer is settled, so a cancelled dialog costs
            // no walk through the tree.
            printer.print(id, [&view, &tree](QPrinter& target) {
                return PrintOutline(target, ShownOutline(tree), view.font(), view.indentation());
            });
        });
    }
}
