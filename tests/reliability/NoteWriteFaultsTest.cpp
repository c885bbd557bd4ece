// Note writes on a failing file system: saving the shown note, creating or importing
// the note of a new node, and the note made for text typed into a node without one, each
// with a refused folder or note, a folder that vanished, a folder where the file was, and
// a file-size limit hit half-way (a full disk); notes an index places outside the home
// folder; a folder where a note is. Each failure is told, keeps the edited text and the
// old file, and leaves nothing else on disk.
#include "CodePage.h"
#include "Faults.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Profile.h"
#include "Resource.h"
#include "ScriptedPrompts.h"
#include "app/NodeCommandScripts.h"
#include "app/NotebookFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

namespace {

const std::string kNote = "NoteDAT/AAAAAAAA.dat";

// What a failed note write says, %1 standing for the note's path.
const QString kRefused = QStringLiteral("对 %1 的存取被拒绝。");
const QString kBadPath = QStringLiteral("%1 中包含无效的路径。");
const QString kFolder = QStringLiteral("%1 是一个文件夹。");
const QString kDiskFull = QStringLiteral("在存取 %1 时磁盘已满。");

// The box of a failed note operation: the program's name, OK, a stop icon.
void ExpectStopBox(const PromptMessage& box, const QString& text, const QWidget* owner)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QStringLiteral("Plumaro"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::Stop);
    QCOMPARE(box.owner, owner);
}

// The ways a note folder can fail a write.
enum class Fault {
    ReadOnlyFolder,
    ClosedFolder,
    ReadOnlyNote,
    NoteWithoutRights,
    FolderVanished,
    FolderBecameFile,
    TargetBecameFolder,
    SizeLimit
};

// Makes the fault happen in the home folder; the size limit is applied around the write.
void Inject(Fault fault, const NotebookFolder& folder)
{
    const QString noteFolder = folder.home() + QStringLiteral("NoteDAT");
    switch (fault) {
    case Fault::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(noteFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case Fault::ClosedFolder:
        QVERIFY(QFile::setPermissions(noteFolder, {}));
        break;
    case Fault::ReadOnlyNote:
        QVERIFY(QFile::setPermissions(folder.notePath(kNote), QFileDevice::ReadOwner |
                                                                  QFileDevice::ReadGroup |
                                                                  QFileDevice::ReadOther));
        break;
    case Fault::NoteWithoutRights:
        QVERIFY(QFile::setPermissions(folder.notePath(kNote), {}));
        break;
    case Fault::FolderVanished:
        QVERIFY(QDir(folder.home()).removeRecursively());
        break;
    case Fault::FolderBecameFile:
        // A path through a regular file stops root too.
        QVERIFY(QDir(noteFolder).removeRecursively());
        NotebookFolder::write(noteFolder, "a file");
        break;
    case Fault::TargetBecameFolder:
        QVERIFY(QFile::remove(folder.notePath(kNote)));
        QVERIFY(QDir().mkdir(folder.notePath(kNote)));
        break;
    case Fault::SizeLimit:
        break;
    }
}

void Repair(const NotebookFolder& folder)
{
    QFile::setPermissions(folder.home() + QStringLiteral("NoteDAT"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder.notePath(kNote)).isFile())
        QFile::setPermissions(folder.notePath(kNote),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class NoteWriteFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DropPermissionOverride()); }
    void cleanup() { Profile().remove(); }

    void failedSaveKeepsTextFlagAndFile_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused: the note folder is read-only") << Fault::ReadOnlyFolder << kRefused;
        QTest::newRow("refused: the note is read-only") << Fault::ReadOnlyNote << kRefused;
        QTest::newRow("refused: the note has no rights at all")
            << Fault::NoteWithoutRights << kRefused;
        QTest::newRow("vanished: the home folder is gone") << Fault::FolderVanished << kBadPath;
        QTest::newRow("vanished: a file stands where the note folder was")
            << Fault::FolderBecameFile << kBadPath;
        QTest::newRow("replaced: a folder stands where the note was")
            << Fault::TargetBecameFolder << kFolder;
        QTest::newRow("full: the size limit is hit half-way") << Fault::SizeLimit << kDiskFull;
    }
    void failedSaveKeepsTextFlagAndFile()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        ScriptedPrompts prompts;
        QWidget mainWindow;
        NotebookFolder folder;
        CPlumaroDoc doc(prompts);
        CPlumaroView view(doc, &mainWindow);
        doc.SetMainWindow(&mainWindow);
        const std::string old(3000, 'o');
        folder.writeNote(kNote, old);
        doc.m_pCurrent = AddNode(doc, "a", kNote);
        doc.ShowCurrentNote();
        // Longer than the size limit, so the write fails part-way.
        view.moveCursor(QTextCursor::End);
        view.insertPlainText(QString(2000, u'n'));
        QVERIFY(doc.m_bNoteModified);
        const QString edited = view.toPlainText();
        Inject(fault, folder);
        const auto before = ListingOf(folder.path().toStdString());
        prompts.answer(PromptAnswer::Ok);

        {
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(1000);
            doc.runCommand(ID_NODE_SAVE);
        }

        QCOMPARE(prompts.messages().size(), std::size_t(1));
        ExpectStopBox(prompts.messages().front(), cause.arg(folder.notePath(kNote)), &mainWindow);
        QVERIFY(doc.m_bNoteModified);
        QCOMPARE(view.toPlainText(), edited);
        QVERIFY(ListingOf(folder.path().toStdString()) == before);
        Repair(folder);
        if (fault == Fault::ReadOnlyFolder || fault == Fault::SizeLimit ||
            fault == Fault::ReadOnlyNote || fault == Fault::NoteWithoutRights)
            QCOMPARE(folder.readNote(kNote), old);
    }

    // An index may name any file; such a note is shown, but a save never overwrites it.
    void noteOutsideHomeIsShownButNeverWritten_data()
    {
        QTest::addColumn<bool>("emptyPrefix");
        QTest::addColumn<QString>("file"); // %1: the notebook's folder
        QTest::newRow("climbs: to the notebook's folder") << false << "../outside.txt";
        QTest::newRow("climbs: out through the note folder")
            << false << "NoteDAT/../../outside.txt";
        QTest::newRow("absolute: with an empty prefix") << true << "%1/outside.txt";
    }
    void noteOutsideHomeIsShownButNeverWritten()
    {
        QFETCH(bool, emptyPrefix);
        QFETCH(QString, file);
        ScriptedPrompts prompts;
        QWidget mainWindow;
        NotebookFolder folder;
        if (emptyPrefix)
            folder.writeSettings("");
        CPlumaroDoc doc(prompts);
        CPlumaroView view(doc, &mainWindow);
        doc.SetMainWindow(&mainWindow);
        const QString outside = folder.path() + QStringLiteral("/outside.txt");
        NotebookFolder::write(outside, "the user's own file");
        const std::string name = ToCodePage(file.replace(QStringLiteral("%1"), folder.path()));
        doc.m_pCurrent = AddNode(doc, "a", name);
        doc.ShowCurrentNote();
        QCOMPARE(view.toPlainText(), QStringLiteral("the user's own file"));
        view.moveCursor(QTextCursor::End);
        view.insertPlainText(QStringLiteral(" edited"));
        const auto before = ListingOf(folder.path().toStdString());
        prompts.answer(PromptAnswer::Ok);

        doc.runCommand(ID_NODE_SAVE);

        QCOMPARE(prompts.messages().size(), std::size_t(1));
        ExpectStopBox(prompts.messages().front(), kRefused.arg(FromCodePage(doc.m_strHome + name)),
                      &mainWindow);
        QVERIFY(doc.m_bNoteModified);
        QCOMPARE(view.toPlainText(), QStringLiteral("the user's own file edited"));
        QVERIFY(ListingOf(folder.path().toStdString()) == before);
    }

    // A new node's note is first created empty, then filled from the user's file.
    void failedNewNoteIsToldAndAddsNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("emptyNoteStays");
        QTest::newRow("refused: new note in a read-only folder")
            << Fault::ReadOnlyFolder << false << false;
        QTest::newRow("refused: import into a read-only folder")
            << Fault::ReadOnlyFolder << true << false;
        QTest::newRow("refused: new note in a folder that may not be opened")
            << Fault::ClosedFolder << false << false;
        QTest::newRow("vanished: new note without a home folder")
            << Fault::FolderVanished << false << false;
        QTest::newRow("vanished: import without a home folder")
            << Fault::FolderVanished << true << false;
        QTest::newRow("vanished: new note where a file replaced the note folder")
            << Fault::FolderBecameFile << false << false;
        QTest::newRow("full: import hits the size limit half-way, the empty note stays")
            << Fault::SizeLimit << true << true;
    }
    void failedNewNoteIsToldAndAddsNothing()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, import);
        QFETCH(bool, emptyNoteStays);
        TreePaneFixture f(Rows{{"", "A"}});
        const QString source = UserFile(f, QStringLiteral("用户.txt"), std::string(5000, 'u'));
        Inject(fault, f.folder());
        const auto before = ListingOf(f.folder().path().toStdString());
        const auto names = f.listNames();
        const QString editor = f.editor().toPlainText();
        f.prompts().answer(PromptAnswer::Ok);

        AnswerNewNode(f.prompts(),
                      {QStringLiteral("N"), QStringLiteral("/A"),
                       import ? int(CNewNode::IdContentImport) : int(CNewNode::IdContentNew),
                       import ? source : QString()});
        {
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(1000);
            f.pane().OnNodeNew();
        }

        QVERIFY(f.prompts().unexpected().isEmpty());
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        const QString text =
            emptyNoteStays
                ? QStringLiteral("导入文件%1失败！").arg(source)
                : QStringLiteral("创建文件%1失败!").arg(f.folder().notePath(kFirstFreeNote));
        ExpectPlainBox(f.prompts().messages().front(), text, &f.pane());
        QCOMPARE(f.listNames(), names);
        QCOMPARE(f.editor().toPlainText(), editor);
        auto after = ListingOf(f.folder().path().toStdString());
        if (emptyNoteStays) {
            const std::string created = "home/" + kFirstFreeNote;
            QCOMPARE(after[created], std::string());
            after.erase(created);
        }
        QVERIFY(after == before);
        Repair(f.folder());
    }

    // Text typed into a node without a note goes into a new note file; when that cannot
    // be made or written, the failure is told and nothing is left on disk: the node has
    // no note still, the tree is unchanged and the text stays, marked as changed.
    void failedNoteForTypedTextLeavesNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused: the note folder is read-only") << Fault::ReadOnlyFolder << kRefused;
        QTest::newRow("vanished: the home folder is gone") << Fault::FolderVanished << kBadPath;
        QTest::newRow("full: the size limit is hit half-way, the made note goes again")
            << Fault::SizeLimit << kDiskFull;
    }
    void failedNoteForTypedTextLeavesNothing()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        TreePaneFixture f(Rows{{"", "A", true}});
        f.doc().SetMainWindow(&f.window());
        QCOMPARE(f.editorShows(), QStringLiteral("NO FILE!"));
        // Longer than the size limit, so the write fails part-way.
        const QString typed(2000, u'n');
        f.edit(typed);
        Inject(fault, f.folder());
        const auto before = ListingOf(f.folder().path().toStdString());
        f.prompts().answer(PromptAnswer::Ok);

        {
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(1000);
            f.doc().runCommand(ID_NODE_SAVE);
        }

        QVERIFY(f.prompts().unexpected().isEmpty());
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        ExpectStopBox(f.prompts().messages().front(),
                      cause.arg(f.folder().notePath(kFirstFreeNote)), &f.window());
        QCOMPARE(f.node("A")->m_strFile, std::string());
        QVERIFY(!f.doc().m_bTreeModified);
        QVERIFY(f.doc().m_bNoteModified);
        QCOMPARE(f.editor().toPlainText(), typed);
        QVERIFY(ListingOf(f.folder().path().toStdString()) == before);
        QVERIFY(!f.pane().history().CanUndo());
        Repair(f.folder());
    }

    // A folder where the note was is told as one when the note is shown and when it is
    // saved, and stays as it is.
    void folderInPlaceOfTheNoteIsToldAsOne()
    {
        ScriptedPrompts prompts;
        QWidget mainWindow;
        NotebookFolder folder;
        CPlumaroDoc doc(prompts);
        CPlumaroView view(doc, &mainWindow);
        doc.SetMainWindow(&mainWindow);
        QVERIFY(QDir().mkdir(folder.notePath(kNote)));
        doc.m_pCurrent = AddNode(doc, "a", kNote);
        prompts.answer(PromptAnswer::Ok);
        prompts.answer(PromptAnswer::Ok);

        QVERIFY(!doc.ShowCurrentNote());
        QCOMPARE(view.toPlainText(), QString());
        QCOMPARE(view.placeholderText(), QString());
        QVERIFY(!doc.m_bNoteModified);
        QTest::keyClicks(&view, "my text");
        doc.runCommand(ID_NODE_SAVE);

        QCOMPARE(prompts.messages().size(), std::size_t(2));
        for (const PromptMessage& box : prompts.messages())
            ExpectStopBox(box, kFolder.arg(folder.notePath(kNote)), &mainWindow);
        QVERIFY(doc.m_bNoteModified);
        QCOMPARE(view.toPlainText(), QStringLiteral("my text"));
        QVERIFY(QFileInfo(folder.notePath(kNote)).isDir());
    }

    // A folder that may not be listed has its names tried one by one.
    void newNoteInAFolderThatCannotBeListed()
    {
        TreePaneFixture f(Rows{{"", "A"}});
        f.folder().writeNote(kFirstFreeNote, "taken");
        const QString noteFolder = f.folder().home() + QStringLiteral("NoteDAT");
        QVERIFY(QFile::setPermissions(noteFolder, QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        AnswerNewNode(f.prompts(),
                      {QStringLiteral("N"), QStringLiteral("/A"), int(CNewNode::IdContentNew), {}});
        f.pane().OnNodeNew();
        Repair(f.folder());

        QVERIFY(f.prompts().unexpected().isEmpty());
        QVERIFY(f.prompts().messages().empty());
        QVERIFY(f.node("N"));
        QCOMPARE(f.node("N")->m_strFile, kSecondFreeNote);
        QCOMPARE(f.folder().readNote(kSecondFreeNote), std::string());
        QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string("taken"));
    }
};

QTEST_MAIN(NoteWriteFaultsTest)
#include "NoteWriteFaultsTest.moc"
