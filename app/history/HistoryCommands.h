// The commands that show kept versions: 节点 › 历史版本... for the current note and
// 树 › 历史版本... for the open index. Each dialog reads the history database through a
// History object of its own, beside the one that keeps versions as the window saves.
#pragma once

#include "CommandTarget.h"
#include "history/NoteVersions.h"
#include "history/TreeVersions.h"

#include <QPointer>
#include <QWidget>
#include <filesystem>

class HistoryCommands : public CommandMap {
public:
    // owner: the window the dialogs are modal to.
    HistoryCommands(CPlumaroDoc& doc, IndexDocumentManager& documents, CLeftView& tree,
                    CPlumaroView& editor, Prompts& prompts, QWidget* owner);

    // The database the dialogs read; DefaultHistoryPath() unless set.
    void setDatabase(std::filesystem::path database) { m_database = std::move(database); }
    const std::filesystem::path& database() const { return m_database; }

private:
    NoteVersions m_notes;
    TreeVersions m_tree;
    QPointer<QWidget> m_owner;
    std::filesystem::path m_database;
};
