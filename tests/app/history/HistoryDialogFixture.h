// The history dialogs in the whole program, with versions kept in the test's own
// history database: the notebook, the versions kept, a damage done to them, and the
// dialog looked into.
#pragma once

#include "app/DialogTestHelpers.h"
#include "app/ProgramFixture.h"
#include "history/History.h"
#include "history/SqliteDatabase.h"
#include "history/VersionsDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

// A with its child C, which has no note file, and B.
inline const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\tNoteDAT/B.dat\r\n";
// A's note as it is on disk, and the versions before it.
inline const std::string kNoteNow = "first\r\nkept\r\nnew line\r\n";
inline const std::string kNoteBefore = "first\r\nkept\r\nold line\r\n";
inline const std::string kNoteOldest = "first\r\n";

inline HistoryTime MinutesAgo(int minutes)
{
    return HistoryNow() - std::chrono::minutes(minutes);
}

inline void Keep(const QString& file, const std::string& bytes, int minutesAgo)
{
    History history(DefaultHistoryPath());
    QVERIFY(!history.Keep(OsFileName(file), bytes, MinutesAgo(minutesAgo)));
}

// The notebook with A's note as kNoteNow, and these versions of it kept, oldest first,
// ten minutes apart.
inline void WriteNoteWithVersions(ProgramFixture& f, const std::vector<std::string>& oldestFirst)
{
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    f.folder().writeNote("NoteDAT/A.dat", kNoteNow);
    int minutesAgo = 10 * static_cast<int>(oldestFirst.size());
    for (const std::string& version : oldestFirst) {
        Keep(f.folder().notePath("NoteDAT/A.dat"), version, minutesAgo);
        minutesAgo -= 10;
    }
}

// Every piece of the version kept last is overwritten with zeros: its bytes no longer
// give its hash.
inline void DamageNewestPieces()
{
    SqliteDatabase(DefaultHistoryPath(), false, std::chrono::seconds(1))
        .Execute("UPDATE pieces SET data = zeroblob(length(data)) WHERE id = "
                 "(SELECT max(id) FROM pieces)");
}

inline QPushButton* Button(const QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

inline QStringList Row(const VersionsDialog& dialog, int row)
{
    QStringList cells;
    const QTreeWidgetItem* item = dialog.list()->topLevelItem(row);
    for (int column = 1; item && column < dialog.list()->columnCount(); ++column)
        cells << item->text(column);
    return cells;
}

// Waits until the scan has filled the last column of every row.
inline bool WaitForScan(const VersionsDialog& dialog)
{
    return QTest::qWaitFor([&dialog] {
        const int last = dialog.list()->columnCount() - 1;
        for (int row = 0; row < dialog.list()->topLevelItemCount(); ++row)
            if (dialog.list()->topLevelItem(row)->text(last).isEmpty() && !dialog.isDamaged(row))
                return false;
        return true;
    });
}

inline QString Detail(const QDialog& dialog)
{
    return dialog.findChild<QPlainTextEdit*>(QStringLiteral("versionText"))->toPlainText();
}
