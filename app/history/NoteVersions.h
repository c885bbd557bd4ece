// 节点 › 历史版本...: the versions of the current node's note file, newest first, each
// with its time, its size and the first line that differs from the version before; the
// chosen one shown with what differs from the editor's text marked. 恢复此版本 puts its
// text into the editor as an edit the editor's undo takes back (the user saves as
// usual); 复制 copies it. The note file need not exist any more: its versions are found
// by its name.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

class CPlumaroDoc;
class CPlumaroView;
class Prompts;
class QWidget;

class NoteVersions {
public:
    NoteVersions(CPlumaroDoc& doc, CPlumaroView& editor, Prompts& prompts);

    // A current node with a note file.
    bool CanShow() const;
    // The dialog, on the versions kept in database; boxes modal to owner.
    void Show(const std::filesystem::path& database, QWidget* owner);

private:
    // Puts the version's text into the editor; false when it cannot go there (told).
    bool Restore(const std::string& bytes, QWidget& dialog);

    CPlumaroDoc& m_doc;
    CPlumaroView& m_editor;
    Prompts& m_prompts;
};
