// The program's string table: the texts the status bar, the tooltips, the boxes and the
// file dialogs show, by string id. A command's string is its status-bar prompt,
// optionally followed by "\n" and its tooltip.
#pragma once

#include <QString>

// The string of an id; empty when the table has none.
QString LoadString(int id);

// The status-bar prompt of a command: its string up to "\n"; empty when it has none.
QString CommandPrompt(int commandId);
// The tooltip of a command: its string after "\n"; empty when it has none.
QString CommandTooltip(int commandId);

// The fields of the document string (IDR_MAINFRAME), in their order there.
enum class DocumentField {
    WindowTitle,      // "Plumaro"
    DocumentName,     // empty: a new document is called "无标题"
    FileNewName,      // "NoteIndex"
    FilterName,       // "NoteIndex 文件 (*.nid)"
    FilterExtension,  // ".nid"
    RegistryTypeId,   // "Plumaro.Document"
    RegistryTypeName, // "Plumaro Index Document"
};
QString DocumentString(DocumentField field);
