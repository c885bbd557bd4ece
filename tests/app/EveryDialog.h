// Every dialog of the program, opened as the user opens it, for tests that look into each
// one: a notebook with a node out of the tree, kept versions of a note and of the index,
// and a conflict copy of the note, so that every command that shows a dialog has
// something to show.
#pragma once

#include "CodePage.h"
#include "app/ProgramFixture.h"
#include "history/History.h"
#include "sharing/NoteCopyBar.h"
#include "sharing/NoteCopyOffer.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

// A with its child C, B, and O waiting for a parent /X that no node is.
inline const std::string kEveryDialogIndex =
    "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\tNoteDAT/B.dat\r\n/X\tO\t\r\n";

// Looks into the dialog while it is up; returns the code it ended with.
using DialogInspection = std::function<int(QDialog&)>;
// Opens one dialog in the started notebook, the inspection running while it is up.
using DialogOpener = std::function<void(ProgramFixture&, const DialogInspection&)>;

// The notebook started, A current (the bar of its conflict copy shown) and the tree pane
// active; false when it did not start.
inline bool StartEveryDialogNotebook(ProgramFixture& f)
{
    f.folder().writeNote("NoteDAT/A.dat", "first\r\nnow\r\n");
    f.folder().writeNote("NoteDAT/A.sync-conflict-20240131-235959-ABCDEF7.dat",
                         "first\r\nthen\r\n");
    f.folder().writeNote("NoteDAT/B.dat", "b");
    const QString index = f.writeIndex(QStringLiteral("every.nid"), kEveryDialogIndex);
    History history(DefaultHistoryPath());
    const HistoryTime earlier = HistoryNow() - std::chrono::minutes(10);
    if (history.Keep(OsFileName(f.folder().notePath("NoteDAT/A.dat")), "first\r\n", earlier) ||
        history.Keep(OsFileName(index), "\tA\tNoteDAT/A.dat\r\n", earlier))
        return false;
    if (!f.start({index}))
        return false;
    Select(f, "A");
    f.tree().setFocus();
    return f.doc().m_pCurrent != nullptr;
}

// The command's dialog, run through the prompts.
inline DialogOpener ByCommand(int id)
{
    return [id](ProgramFixture& f, const DialogInspection& inspect) {
        f.prompts().answerDialog(inspect);
        f.tree().setFocus();
        f.trigger(id);
    };
}

// The dialog the note copy bar's 比较 shows.
inline void OpenNoteCompare(ProgramFixture& f, const DialogInspection& inspect)
{
    f.prompts().answerDialog(inspect);
    f.app().noteCopies()->bar()->findChild<QPushButton*>(NoteCopyBar::kCompareName)->click();
}

// Shows the dialog as exec() would, modal, and waits until it has the keyboard (a dialog
// that is not modal counts as active already while the window below it is).
inline bool ShowActive(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    // The window below it counts as active for Qt's own wait: wait for the dialog itself.
    return QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; });
}
