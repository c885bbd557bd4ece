// Autosave, for those who turn it on (查看 › 自动保存, kept in the profile): the edited
// note is saved where the program would ask about it (another node chosen, New, Open,
// Exit), 2 s after the last keystroke and when the window loses the focus; a changed
// tree that has a file, where it would be asked about and 2 s after its last change; the
// close box's OK saves both before the program ends. Changes are seen as the recovery
// file sees them: by the change flags' counts, whenever the event loop falls idle.
// A failed save is told in its box once; then the status bar says so until a save
// succeeds, and the note that failed is asked about again. Never a box at each try.
#pragma once

#include "recovery/UnaskedSaves.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>

class CPlumaroDoc;
class IndexDocumentManager;
class Prompts;
class CTreeNode;
struct PromptMessage;

class AutoSaver : public QObject, public UnaskedSaves {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoSaver)

public:
    // How long after the last change of the note, or of the tree, it is saved.
    static constexpr int kIdleDelayMs = 2000;

    // On or off as the profile says; the document asks it before each question.
    AutoSaver(CPlumaroDoc& document, IndexDocumentManager& documents, Prompts& prompts,
              QObject* parent = nullptr);
    ~AutoSaver() override;

    bool enabled() const { return m_enabled; }
    // Turns autosave on or off, and keeps the choice in the profile.
    void setEnabled(bool on);
    // The close box's OK: saves what is changed before the program ends unasked.
    void saveBeforeClose();

    Outcome saveNoteUnasked() override;
    Outcome saveTreeUnasked() override;

signals:
    // The status bar's standing text: "自动保存失败：…" while a failure stands, empty
    // once none does.
    void failureChanged(const QString& text);

private:
    void lookForChanges();
    // A wait for the user's pause has ended: the save, when it is still due.
    void saveWhenIdle(QTimer& idle, bool (AutoSaver::*toSave)() const, bool (AutoSaver::*save)());
    void windowLeft();
    // Nothing is under way that a save now would break into: a box or dialog, a note
    // being loaded or saved, a save of this object's own.
    bool mayBreakIn() const;
    bool noteToSave() const;
    bool treeToSave() const;
    // One save each, its failure recorded, and told in its box when none stood before.
    bool saveNote();
    bool saveTree();
    void fail(std::optional<QString>& failure, const PromptMessage& box);
    void clear(std::optional<QString>& failure);
    bool failing() const { return m_noteFailure || m_treeFailure; }
    QString standingText() const;
    // Another document: its failures and changes are its own.
    void startAfresh();

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    Prompts& m_prompts;
    bool m_enabled = false;
    QTimer m_noteIdle;
    QTimer m_treeIdle;
    std::uint64_t m_noteChangesSeen = 0;
    std::uint64_t m_treeChangesSeen = 0;
    bool m_saving = false;
    // The failures since the last save of their kind that succeeded.
    std::optional<QString> m_noteFailure;
    const CTreeNode* m_failedNote = nullptr; // only compared, never followed
    std::optional<QString> m_treeFailure;
};
