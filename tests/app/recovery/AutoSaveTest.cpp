// Autosave: where the program would ask whether to save, it saves; it saves once the
// user pauses and when the window is left; a failed save is told once, then shown in
// the status bar until a save succeeds. Turned off, every question is as before.
#include "FileErrorText.h"
#include "FrameStatusBar.h"
#include "app/ProgramFixture.h"
#include "app/recovery/WaitIdle.h"
#include "index/IndexFile.h"
#include "recovery/AutoSaver.h"
#include "reliability/Faults.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

const QString kSaveCaption = QStringLiteral("保存文件");
const QString kNodeQuestion = QStringLiteral("节点文件已经改变，是否保存？");
const QString kFailed = QStringLiteral("自动保存失败：%1");

// Long enough for the idle save to have come, had it been due.
constexpr int kPastIdle = AutoSaver::kIdleDelayMs + 500;

// Every way the program leaves the edited note and the changed tree behind.
enum class Way { NodeChange, New, Exit, Close };

struct Box {
    QString text;
    QString caption;
    PromptButtons buttons;
    PromptIcon icon;
    QWidget* owner;
};

void CompareBoxes(const std::vector<PromptMessage>& shown, const QList<Box>& expected)
{
    QCOMPARE(shown.size(), std::size_t(expected.size()));
    for (qsizetype at = 0; at < expected.size(); ++at) {
        const Box& box = expected.at(at);
        CompareBox(shown.at(std::size_t(at)), box.text, box.caption, box.buttons, box.icon,
                   box.owner);
    }
}

} // namespace

Q_DECLARE_METATYPE(Way)

class AutoSaveTest : public QObject {
    Q_OBJECT

private:
    // The small notebook (small.nid, unless a test wrote it) opened with autosave on or
    // off, as the profile says; the text cursor at the end of A's note.
    QString start(ProgramFixture& f, bool autoSave) { return f.startSmallNotebook(autoSave); }
    static CTreeNode* node(ProgramFixture& f, const std::string& name)
    {
        for (CTreeNode* node = f.doc().m_pHead; node; node = node->m_pNext)
            if (node->m_strName == name)
                return node;
        return nullptr;
    }
    // Chooses the node as a click on it would.
    static void choose(ProgramFixture& f, const std::string& name)
    {
        QVERIFY(f.tree().GoToItem(node(f, name)->m_hItem));
    }
    // Chooses B, which asks the node change's question about the edited note once.
    static void chooseBAsked(ProgramFixture& f, PromptAnswer answer)
    {
        const std::size_t before = f.prompts().messages().size();
        f.prompts().answer(answer);
        choose(f, "B");
        QCOMPARE(f.prompts().messages().size(), before + 1);
        CompareBox(f.prompts().messages().back(), kNodeQuestion, kSaveCaption, PromptButtons::YesNo,
                   PromptIcon::None, &f.tree());
        QCOMPARE(currentName(f), std::string("B"));
    }
    static std::string currentName(ProgramFixture& f)
    {
        return f.doc().m_pCurrent ? f.doc().m_pCurrent->m_strName.str() : "<none>";
    }
    static QString notePath(ProgramFixture& f, const char* file)
    {
        return f.folder().home() + QString::fromLatin1(file);
    }

private slots:
    // Permissions matter below: the checks root would pass are made.
    void initTestCase() { QVERIFY(DropPermissionOverride()); }
    void init()
    {
        std::error_code ignored;
        std::filesystem::remove_all(DefaultRecoveryFolder(), ignored);
    }

    // Off by default; the menu item turns it on and off, and the profile keeps it.
    void theMenuItemIsKeptInTheProfile()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QVERIFY(!f.app().autoSaver()->enabled());
        QMenu* view = nullptr;
        for (QAction* menu : f.frame().menuBar()->actions())
            if (menu->text() == QStringLiteral("查看(&V)"))
                view = menu->menu();
        QVERIFY(view);
        const QList<QAction*> items = view->actions();
        // After a separator, below the older items (later ones follow it).
        const qsizetype place = std::find_if(items.begin(), items.end(),
                                             [](const QAction* action) {
                                                 return action->objectName() == u"ID_VIEW_AUTOSAVE";
                                             }) -
                                items.begin();
        QVERIFY(place > 0 && place < items.size());
        QVERIFY(items.at(place - 1)->isSeparator());
        QAction* item = items.at(place);
        QCOMPARE(item->text(), QStringLiteral("自动保存(&A)"));
        QCOMPARE(item->statusTip(), QStringLiteral("自动保存修改过的节点文件和树，不再询问"));
        emit view->aboutToShow();
        QVERIFY(item->isCheckable() && !item->isChecked());

        f.trigger(ID_VIEW_AUTOSAVE);
        emit view->aboutToShow();
        QVERIFY(item->isChecked());
        QVERIFY(Profile().autoSave());
        f.trigger(ID_VIEW_AUTOSAVE);
        QVERIFY(!Profile().autoSave());

        // A run started later reads it (a fixture starts with a profile of its own).
        ProgramFixture later;
        Profile().setAutoSave(true);
        QVERIFY(later.start());
        QVERIFY(later.app().autoSaver()->enabled());
    }

    void waysOutSaveUnaskedWhenOn_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("autoSave");
        QTest::newRow("node change, off: asked") << Way::NodeChange << false;
        QTest::newRow("node change, on: saved") << Way::NodeChange << true;
        QTest::newRow("new, off: asked") << Way::New << false;
        QTest::newRow("new, on: saved") << Way::New << true;
        QTest::newRow("exit, off: asked") << Way::Exit << false;
        QTest::newRow("exit, on: saved") << Way::Exit << true;
        QTest::newRow("close, off: quits unsaved") << Way::Close << false;
        QTest::newRow("close, on: saves first") << Way::Close << true;
    }
    void waysOutSaveUnaskedWhenOn()
    {
        QFETCH(Way, way);
        QFETCH(bool, autoSave);
        ProgramFixture f;
        const QString index = start(f, autoSave);
        QVERIFY(!index.isEmpty());
        QCOMPARE(currentName(f), std::string("A"));
        const bool treeChanged = way != Way::NodeChange;
        if (treeChanged) {
            f.tree().setFocus();
            f.trigger(ID_NODE_MOVE_DOWN);
            f.editor().setFocus();
        }
        QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
        const std::string storedTree = StoreIndex(f.doc());
        const auto recovery = f.app().recoveryKeeper()->file();
        QVERIFY_SOON(PathExists(recovery));

        QList<Box> asked;
        switch (way) {
        case Way::NodeChange:
            asked = {
                {kNodeQuestion, kSaveCaption, PromptButtons::YesNo, PromptIcon::None, &f.tree()}};
            break;
        case Way::New:
            asked = {{kNodeQuestion, kSaveCaption, PromptButtons::YesNoCancel, PromptIcon::None,
                      &f.frame()},
                     {QStringLiteral("将改动保存到 small.nid？"), QStringLiteral("Plumaro"),
                      PromptButtons::YesNoCancel, PromptIcon::Question, &f.frame()}};
            break;
        case Way::Exit:
            asked = {{QStringLiteral("树已经被改变了，你要放弃修改吗？"), kSaveCaption,
                      PromptButtons::OkCancel, PromptIcon::None, nullptr},
                     {QStringLiteral("节点文件已经改变，你要保存所做的修改吗？"), kSaveCaption,
                      PromptButtons::YesNoCancel, PromptIcon::None, nullptr}};
            break;
        case Way::Close:
            break;
        }
        // Off, the questions are answered so that nothing is saved.
        if (!autoSave)
            for (const Box& box : asked)
                f.prompts().answer(box.buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                          : PromptAnswer::No);
        if (way == Way::Close) {
            asked = {{QStringLiteral("This exit way couldn`t check wheather the document has "
                                     "changed!\n\t\tDo you want to countinue?"),
                      QStringLiteral("EXITMESSAGE"), PromptButtons::OkCancel, PromptIcon::None,
                      &f.frame()}};
            f.prompts().answer(PromptAnswer::Ok);
        }
        if (autoSave && way != Way::Close)
            asked.clear();

        QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
        switch (way) {
        case Way::NodeChange:
            choose(f, "B");
            QCOMPARE(currentName(f), std::string("B"));
            break;
        case Way::New:
            QVERIFY(f.documents().OnFileNew());
            break;
        case Way::Exit:
            f.trigger(ID_APP_EXIT);
            break;
        case Way::Close:
            f.frame().close();
            break;
        }

        CompareBoxes(f.prompts().messages(), asked);
        QVERIFY(f.prompts().allAnswersUsed());
        QCOMPARE(quit.size(), way == Way::Exit || way == Way::Close ? 1 : 0);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string(autoSave ? "atyped" : "a"));
        QCOMPARE(ProgramFixture::readFile(index),
                 autoSave && treeChanged ? storedTree : kSmallIndex);
        QVERIFY(f.folder().readNote("NoteDAT/B.dat") == "b");
        // Saved work needs no recovery file; what the close leaves unsaved keeps one. The
        // program ends at once: its file must be right by then.
        if (way == Way::Exit || way == Way::Close)
            QCOMPARE(PathExists(recovery), way == Way::Close && !autoSave);
        else
            QVERIFY_SOON(!PathExists(recovery));
    }

    // Typed into a node without a note, the text gets a note file of its own at the node
    // change, and the tree that now names it is saved once the user pauses.
    void aNodeWithoutANoteGetsANewNoteFile()
    {
        ProgramFixture f;
        const QString index = start(f, true);
        choose(f, "C");
        QTest::keyClicks(&f.editor(), QStringLiteral("for C"));
        choose(f, "A");
        QVERIFY(f.prompts().messages().empty());
        const std::string file = node(f, "C")->m_strFile.str();
        QVERIFY(!file.empty());
        QCOMPARE(f.folder().readNote(file), std::string("for C"));
        QVERIFY(f.doc().m_bTreeModified);
        QVERIFY(WaitIdle(AutoSaver::kIdleDelayMs * 3, [&] { return !f.doc().m_bTreeModified; }));
        QCOMPARE(ProgramFixture::readFile(index), StoreIndex(f.doc()));
        QVERIFY(ProgramFixture::readFile(index).find(file) != std::string::npos);
    }

    // The note and a tree that has a file are saved once the user pauses; turned off,
    // nothing is.
    void savesOnceTheUserPauses()
    {
        ProgramFixture f;
        const QString index = start(f, true);
        const auto recovery = f.app().recoveryKeeper()->file();
        f.tree().setFocus();
        f.trigger(ID_NODE_MOVE_DOWN);
        f.editor().setFocus();
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));
        QVERIFY(WaitIdle(AutoSaver::kIdleDelayMs * 3,
                         [&] { return !f.doc().m_bNoteModified && !f.doc().m_bTreeModified; }));
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("ax"));
        const std::string savedTree = StoreIndex(f.doc());
        QCOMPARE(ProgramFixture::readFile(index), savedTree);
        QVERIFY(f.prompts().messages().empty());
        QVERIFY(f.prompts().fileRequests().empty());
        // A save like any other: the recovery file goes.
        QVERIFY_SOON(!PathExists(recovery));

        f.trigger(ID_VIEW_AUTOSAVE);
        QTest::keyClicks(&f.editor(), QStringLiteral("y"));
        f.tree().setFocus();
        f.trigger(ID_NODE_MOVE_UP);
        WaitIdle(kPastIdle);
        QVERIFY(f.doc().m_bNoteModified && f.doc().m_bTreeModified);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("ax"));
        QCOMPARE(ProgramFixture::readFile(index), savedTree);
    }

    // An index without a name is never saved unasked: no file dialog while the user
    // pauses, and Exit asks about it as before.
    void anUntitledTreeIsAskedAbout()
    {
        ProgramFixture f;
        Profile().setAutoSave(true);
        QVERIFY(f.start());
        f.doc().m_bTreeModified = true;
        WaitIdle(kPastIdle);
        QVERIFY(f.prompts().fileRequests().empty());
        f.prompts().answer(PromptAnswer::Cancel);
        QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
        f.trigger(ID_APP_EXIT);
        CompareBoxes(f.prompts().messages(),
                     {{QStringLiteral("树已经被改变了，你要放弃修改吗？"), kSaveCaption,
                       PromptButtons::OkCancel, PromptIcon::None, nullptr}});
        QVERIFY(quit.isEmpty());
    }

    // The note is saved when the focus goes to another program, not to a window of ours.
    void savesWhenTheWindowIsLeft_data()
    {
        QTest::addColumn<bool>("autoSave");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void savesWhenTheWindowIsLeft()
    {
        QFETCH(bool, autoSave);
        ProgramFixture f;
        start(f, autoSave);
        QApplication::setActiveWindow(&f.frame());
        QVERIFY(QTest::qWaitForWindowActive(&f.frame()));
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));

        QDialog ours(&f.frame());
        ours.show();
        QApplication::setActiveWindow(&ours);
        QCoreApplication::processEvents();
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("a"));
        ours.hide();
        QApplication::setActiveWindow(&f.frame());
        f.editor().setFocus();

        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string(autoSave ? "ax" : "a"));
        QCOMPARE(bool(f.doc().m_bNoteModified), !autoSave);
        QVERIFY(f.prompts().messages().empty());
    }

    // A note that may not be written: its box once, then the status bar until a save
    // succeeds, however often autosave tries; the node change asks about it again.
    void aFailedSaveIsToldOnce()
    {
        ProgramFixture f;
        start(f, true);
        const QString file = notePath(f, "NoteDAT/A.dat");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));
        QVERIFY(
            WaitIdle(AutoSaver::kIdleDelayMs * 3, [&] { return !f.prompts().messages().empty(); }));
        const QString refused = FileErrorMessage(FileErrorCause::AccessDenied, file);
        CompareBoxes(f.prompts().messages(), {{refused, QStringLiteral("Plumaro"),
                                               PromptButtons::Ok, PromptIcon::Stop, &f.frame()}});
        FrameStatusBar& bar = *f.frame().frameStatusBar();
        QCOMPARE(bar.message(), kFailed.arg(refused));

        // Tried again at the next pause and as the window is left: no box.
        QTest::keyClicks(&f.editor(), QStringLiteral("y"));
        WaitIdle(kPastIdle);
        QApplication::setActiveWindow(&f.frame());
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        bar.setMessage(QStringLiteral("a menu item's prompt"));
        bar.showIdleMessage();
        QCOMPARE(bar.message(), kFailed.arg(refused));
        QVERIFY(f.doc().m_bNoteModified);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("a"));

        // The node change asks; Yes, with the file writable again, saves and ends it.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        chooseBAsked(f, PromptAnswer::Yes);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("axy"));
        QCOMPARE(bar.message(), QStringLiteral("就绪"));
    }

    // Failing at the node change itself: the box, and the node stays; the next node
    // change asks, and No lets the text go.
    void aFailedSaveAtTheNodeChangeKeepsTheNode()
    {
        ProgramFixture f;
        start(f, true);
        const QString file = notePath(f, "NoteDAT/A.dat");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));
        choose(f, "B");
        const QString refused = FileErrorMessage(FileErrorCause::AccessDenied, file);
        CompareBoxes(f.prompts().messages(), {{refused, QStringLiteral("Plumaro"),
                                               PromptButtons::Ok, PromptIcon::Stop, &f.frame()}});
        QCoreApplication::processEvents(); // the tree shows A selected again
        QCOMPARE(currentName(f), std::string("A"));
        QCOMPARE(f.editor().toPlainText(), QStringLiteral("ax"));
        QVERIFY(f.doc().m_bNoteModified);

        chooseBAsked(f, PromptAnswer::No);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("a"));
        QCOMPARE(f.frame().frameStatusBar()->message(), kFailed.arg(refused));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // An index that may not be written: its box once, the index as it is on disk, and
    // Exit asks about the tree as without autosave. (One another program wrote is merged:
    // IndexReloadTest.)
    void aFailedTreeSaveLeavesExitsQuestion()
    {
        ProgramFixture f;
        const QString path = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QCOMPARE(start(f, true), path);
        f.tree().setFocus();
        f.trigger(ID_NODE_MOVE_DOWN);
        QVERIFY(
            WaitIdle(AutoSaver::kIdleDelayMs * 3, [&] { return !f.prompts().messages().empty(); }));
        const QString why = FileErrorMessage(FileErrorCause::AccessDenied, path);
        CompareBoxes(f.prompts().messages(), {{why, QStringLiteral("Plumaro"), PromptButtons::Ok,
                                               PromptIcon::Exclamation, &f.frame()}});
        QCOMPARE(f.frame().frameStatusBar()->message(), kFailed.arg(why));

        f.prompts().answer(PromptAnswer::Cancel);
        QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
        f.trigger(ID_APP_EXIT);
        QCOMPARE(f.prompts().messages().size(), std::size_t{2});
        CompareBox(f.prompts().messages().back(),
                   QStringLiteral("树已经被改变了，你要放弃修改吗？"), kSaveCaption,
                   PromptButtons::OkCancel, PromptIcon::None, nullptr);
        QVERIFY(quit.isEmpty());
        QCOMPARE(ProgramFixture::readFile(path), kSmallIndex);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
};

QTEST_MAIN(AutoSaveTest)
#include "AutoSaveTest.moc"
