// Opening and saving index files through the real program: the dialogs, every failure
// box and what a failure leaves behind.
#include "../reliability/Faults.h"
#include "ProgramFixture.h"
#include "index/IndexFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <unistd.h>

// Each test function, and each data row, gets a new ProgramFixture, so no document or queued
// answer carries over. Answers are queued before the command is triggered, because the dialogs ask
// for them while the command runs.
class IndexDocumentsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openShowsTheTreeAndTheCurrentNote();
    void openFailureLeavesTheDocument_data();
    void openFailureLeavesTheDocument();
    void readFailurePartWayStartsANewDocument();
    void saveWritesTheFileOrAsksForAName_data();
    void saveWritesTheFileOrAsksForAName();
    void saveFailureKeepsFileAndFlag_data();
    void saveFailureKeepsFileAndFlag();
};

namespace {

std::string Repeat(const std::string& line, int times)
{
    std::string bytes;
    for (int i = 0; i < times; ++i)
        bytes += line;
    return bytes;
}

} // namespace

// Qt Test runs this once before all the others and skips them when a check in it fails.
void IndexDocumentsTest::initTestCase()
{
    // As the program does: a write beyond the size limit fails instead of killing.
    std::signal(SIGXFSZ, SIG_IGN);
    // The unreadable and read-only rows need the permission bits to be enforced, which they are
    // not for a process with root's privileges.
    QVERIFY(DropPermissionOverride());
}

void IndexDocumentsTest::openShowsTheTreeAndTheCurrentNote()
{
    ProgramFixture f;
    const QString path = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    QVERIFY(f.start());

    f.prompts().answerOpen(path);
    f.trigger(ID_FILE_OPEN);

    QCOMPARE(f.prompts().fileRequests().size(), std::size_t(1));
    const FileDialogRequest& dialog = f.prompts().fileRequests().front();
    QCOMPARE(dialog.caption, QStringLiteral("打开"));
    QCOMPARE(dialog.filters,
             (QStringList{"NoteIndex 文件 (*.nid)", QStringLiteral("所有文件 (*.*)")}));
    QCOMPARE(dialog.owner, &f.frame());
    QVERIFY(f.prompts().messages().empty());
    // The order covers all three nodes, while the next check counts just the two items at the top
    // level of the tree.
    QCOMPARE(f.listNames(), std::string("A|B|C"));
    QCOMPARE(f.shownTopItems(), 2);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note A"));
    // Putting the note's text into the editor must not count as an edit by the user.
    QVERIFY(!f.doc().m_bNoteModified);
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("small.nid - Plumaro"));
    QCOMPARE(f.documents().pathName(), path);
    QCOMPARE(f.app().recentFiles().files(), QStringList{path});
}

// The %1 stands for the path, which is filled in by the test, since the folder is not known here.
// A folder is reported with the same text as an unreadable file.
void IndexDocumentsTest::openFailureLeavesTheDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("robustness: missing file") << "missing" << QStringLiteral("没有找到 %1。");
    QTest::newRow("robustness: unreadable file")
        << "unreadable" << QStringLiteral("对 %1 的存取被拒绝。");
    QTest::newRow("robustness: a folder") << "folder" << QStringLiteral("对 %1 的存取被拒绝。");
}

// The file cannot even be opened, so the document already loaded must survive with its nodes,
// title and unsaved changes.
void IndexDocumentsTest::openFailureLeavesTheDocument()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // Marks the tree as changed so that the loss of this flag in a failed open would show. It also
    // brings up the tree question before the file dialog.
    f.doc().m_bTreeModified = true;
    // For the "missing" row nothing is created at this path.
    const QString target = f.folder().path() + QStringLiteral("/other.nid");
    if (kind == QLatin1String("unreadable")) {
        f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
        QFile::setPermissions(target, QFileDevice::WriteOwner);
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(target);
    }

    f.prompts().answer(PromptAnswer::No); // the tree question
    f.prompts().answerOpen(target);
    f.trigger(ID_FILE_OPEN);

    // The first message is the tree question, the second the failure, hence back() below.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(), QString(cause).replace("%1", target),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());
    QCOMPARE(f.listNames(), std::string("A|B|C"));
    QCOMPARE(f.shownTopItems(), 2);
    QVERIFY(f.doc().m_bTreeModified);
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("small.nid - Plumaro"));
    // The one entry is small.nid: a file that failed to open must not enter the recent list.
    QCOMPARE(f.app().recentFiles().size(), 1);
}

// Unlike the failures above, this one comes after the file has been opened, when the old document
// is already given up. What remains must be a proper empty document, not half of either one.
void IndexDocumentsTest::readFailurePartWayStartsANewDocument()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // Opens as a regular file, but reading its first byte fails with an I/O error.
    const QString target = QStringLiteral("/proc/self/mem");

    // Calls the document manager directly, so no file dialog takes part and the only message is
    // the failure box.
    QCOMPARE(f.documents().OpenDocumentFile(target), IndexDocumentManager::OpenResult::Failed);

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(),
               QStringLiteral("在存取 %1 时一个硬件输入/输出错误被报告。").arg(target),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());
    QCOMPARE(f.listNames(), std::string());
    QCOMPARE(f.shownTopItems(), 0);
    QCOMPARE(f.editor().placeholderText(), QStringLiteral("NO SELECT!"));
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("无标题 - Plumaro"));
    QVERIFY(!f.doc().m_bTreeModified);
}

void IndexDocumentsTest::saveWritesTheFileOrAsksForAName_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nominal: untitled asks for a name") << "untitled" << true;
    QTest::newRow("nominal: a writable file is written") << "writable" << false;
    QTest::newRow("robustness: a read-only file asks for a name") << "read-only" << true;
    // Taken away by another program while open here: written again where it was.
    QTest::newRow("robustness: a file gone meanwhile is written again") << "gone" << false;
}

// Every row must end alike: the same bytes in the written file, a clear flag, and the title and
// path of that file. The rows differ only in whether a name is asked for first.
void IndexDocumentsTest::saveWritesTheFileOrAsksForAName()
{
    QFETCH(QString, start);
    QFETCH(bool, asks);
    ProgramFixture f;
    const QString opened = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start(start == QLatin1String("untitled") ? QStringList()
                                                       : QStringList{QStringLiteral("small.nid")}));
    // Started without a file, the program has an empty document; it gets the same nodes here, so
    // that one expected content serves all rows.
    if (start == QLatin1String("untitled"))
        LoadIndex(f.doc(), kSmallIndex);
    // The permissions change and the removal below come after the start, so the program has opened
    // the file normally and meets the new state only when saving.
    if (start == QLatin1String("read-only"))
        QFile::setPermissions(opened, QFileDevice::ReadOwner);
    if (start == QLatin1String("gone"))
        QFile::remove(opened);
    f.doc().m_bTreeModified = true;
    const QString chosen = f.folder().path() + QStringLiteral("/chosen.nid");
    // An answer is queued only where a dialog is expected; the count of file requests below
    // confirms it in both directions.
    if (asks)
        f.prompts().answerSave(chosen);

    f.trigger(ID_FILE_SAVE);

    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.prompts().fileRequests().size(), std::size_t(asks ? 1 : 0));
    const QString written = asks ? chosen : opened;
    if (asks) {
        const FileDialogRequest& dialog = f.prompts().fileRequests().front();
        QCOMPARE(dialog.caption, QStringLiteral("保存为"));
        QCOMPARE(dialog.defaultSuffix, QStringLiteral("nid"));
        // An untitled document proposes its display name with the suffix, "无标题.nid"; a read-only
        // file proposes its own path.
        QCOMPARE(dialog.proposedPath,
                 start == QLatin1String("untitled") ? QStringLiteral("无标题.nid") : opened);
        QCOMPARE(dialog.filters,
                 (QStringList{"NoteIndex 文件 (*.nid)", QStringLiteral("所有文件 (*.*)")}));
        QCOMPARE(dialog.owner, &f.frame());
    }
    QCOMPARE(ProgramFixture::readFile(written), kSmallIndex);
    QVERIFY(!f.doc().m_bTreeModified);
    QCOMPARE(f.documents().pathName(), written);
    QCOMPARE(f.frame().windowTitle(), QFileInfo(written).fileName() + " - Plumaro");
    // Looks only at the newest entry, because in the read-only row the list may also hold the file
    // opened at the start.
    QCOMPARE(f.app().recentFiles().files().constFirst(), written);
}

void IndexDocumentsTest::saveFailureKeepsFileAndFlag_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("robustness: Save As into a read-only folder")
        << "read-only folder" << QStringLiteral("对 %1 的存取被拒绝。");
    QTest::newRow("robustness: Save As onto a folder")
        << "folder" << QStringLiteral("%1 是一个文件夹。");
    QTest::newRow("robustness: Save As of a new file beyond the size limit")
        << "limit, new file" << QStringLiteral("在存取 %1 时磁盘已满。");
    QTest::newRow("robustness: Save beyond the size limit")
        << "limit, same file" << QStringLiteral("在存取 %1 时磁盘已满。");
}

// Whatever stops the save, the document must stay marked as changed and tied to its old file, so
// that the user can try again without losing anything.
void IndexDocumentsTest::saveFailureKeepsFileAndFlag()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    ProgramFixture f;
    const QString opened = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // Enough nodes that the index is far beyond the size limit.
    LoadIndex(f.doc(), Repeat("\tnode\tNoteDAT/N.dat\r\n", 2000));
    f.doc().m_bTreeModified = true;

    // This default serves the "limit, new file" row as it is; the branches below change the target
    // or what stands at it.
    QString target = f.folder().path() + QStringLiteral("/new.nid");
    const QString folder = f.folder().path() + QStringLiteral("/locked");
    if (kind == QLatin1String("read-only folder")) {
        QDir().mkdir(folder);
        // Reading and entering the folder stay allowed, but no file can be created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        target = folder + QStringLiteral("/new.nid");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(target);
    } else if (kind == QLatin1String("limit, same file")) {
        target = opened;
    }
    {
        // Optional, so that the limit is set only in the two limit rows. The inner block ends its
        // life before the checks, which would otherwise run under it.
        std::optional<FileSizeLimit> limit;
        if (kind.startsWith(QLatin1String("limit")))
            limit.emplace(1000);
        // Saving to the document's own file needs no dialog; each other target is reached through
        // Save As with a queued answer.
        if (target == opened) {
            f.trigger(ID_FILE_SAVE);
        } else {
            f.prompts().answerSave(target);
            f.trigger(ID_FILE_SAVE_AS);
        }
    }
    // Done before the checks, since a failed one leaves the function at once and the folder would
    // stay locked. In rows without that folder the call fails and changes nothing.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), QString(cause).replace("%1", target),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());
    QVERIFY(f.doc().m_bTreeModified);
    QCOMPARE(f.documents().pathName(), opened);
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("small.nid - Plumaro"));
    // In the "limit, same file" row this shows that the old content outlives a save that breaks
    // off, so the file is not emptied before the new bytes are complete.
    QCOMPARE(ProgramFixture::readFile(opened), kSmallIndex);
    // Two rows are left out because something rightly exists at the target: the folder made above,
    // or the opened file itself.
    if (kind != QLatin1String("folder") && target != opened)
        QVERIFY(!QFile::exists(target));
    // Nothing half-written is left beside the targets.
    QCOMPARE(QDir(f.folder().path()).entryList({QStringLiteral(".*plumaro*")}, QDir::Hidden),
             QStringList());
    // Neither the failed target nor a second entry for the opened file may appear.
    QCOMPARE(f.app().recentFiles().files(), QStringList{opened});
}

// The test class is declared in a .cpp file, so the generated moc code has to be included after it
// for its signals and slots to link.
QTEST_MAIN(IndexDocumentsTest)
#include "IndexDocumentsTest.moc"
