// The program's questions on the way out, in real message boxes: the Exit command's two
// questions leave the main window usable (the user may type on while one is up, and
// each change is asked about when its question is due); the close question blocks it.
#include "MainFrm.h"
#include "MessageBoxDriver.h"
#include "NotebookFolder.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "PrintPrompt.h"
#include "QtPrompts.h"
#include "Resource.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTreeChanged = QStringLiteral("树已经被改变了，你要放弃修改吗？");
const QString kNoteChanged = QStringLiteral("节点文件已经改变，你要保存所做的修改吗？");

// Types a letter into the main window as the window system would deliver it: a window
// that a modal box blocks never gets it.
void TypeInto(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
}

struct Moment {
    MessageBoxDriver::Seen box;
    bool modalBoxUp = false;
    QString editorText; // after typing into the main window
};

} // namespace

class ExitQuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exitQuestionsLeaveTheWindowUsable();
    void closeQuestionBlocksTheWindow();

private:
    // Runs the command while the user, at each box, types key into the main window and
    // then clicks answer.
    QList<Moment> run(const std::function<void()>& command,
                      const QList<std::pair<Qt::Key, QMessageBox::StandardButton>>& steps);

    std::unique_ptr<NotebookFolder> m_folder;
    std::unique_ptr<QtPrompts> m_prompts;
    std::unique_ptr<QtPrintPrompt> m_print;
    std::unique_ptr<CPlumaroApp> m_app;
};

void ExitQuestionsTest::init()
{
    m_folder = std::make_unique<NotebookFolder>();
    NotebookFolder::write(m_folder->path() + QStringLiteral("/one.nid"), "\tA\tNoteDAT/A.dat\r\n");
    m_folder->writeNote("NoteDAT/A.dat", "note");
    m_prompts = std::make_unique<QtPrompts>();
    m_print = std::make_unique<QtPrintPrompt>();
    m_app = std::make_unique<CPlumaroApp>(*m_prompts, *m_print);
    QVERIFY(m_app->InitInstance({QStringLiteral("one.nid")}));
    CMainFrame& frame = *m_app->mainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.editView()->setFocus();
    frame.editView()->moveCursor(QTextCursor::End);
}

void ExitQuestionsTest::cleanup()
{
    m_app.reset();
    m_folder.reset();
}

QList<Moment>
ExitQuestionsTest::run(const std::function<void()>& command,
                       const QList<std::pair<Qt::Key, QMessageBox::StandardButton>>& steps)
{
    QList<Moment> moments;
    CMainFrame& frame = *m_app->mainFrame();
    std::vector<std::unique_ptr<MessageBoxDriver>> drivers;
    // Each box, once answered, sets the user up for the next one.
    std::function<void(qsizetype)> expect = [&](qsizetype step) {
        if (step == steps.size())
            return;
        drivers.push_back(std::make_unique<MessageBoxDriver>(
            [&, step](QMessageBox& box) {
                Moment moment;
                moment.modalBoxUp = QApplication::activeModalWidget() != nullptr;
                TypeInto(frame, steps[step].first);
                moment.editorText = frame.editView()->toPlainText();
                moments.append(moment);
                expect(step + 1);
                box.button(steps[step].second)->click();
            },
            steps[step].second));
    };
    expect(0);
    command();
    for (qsizetype step = 0; step < moments.size(); ++step)
        moments[step].box = drivers[std::size_t(step)]->seen();
    return moments;
}

void ExitQuestionsTest::exitQuestionsLeaveTheWindowUsable()
{
    CPlumaroDoc& doc = *m_app->document();
    CMainFrame& frame = *m_app->mainFrame();
    doc.m_bTreeModified = true;
    QVERIFY(!doc.m_bNoteModified);
    QSignalSpy quit(m_app.get(), &CPlumaroApp::quitRequested);
    frame.router().refresh();
    QAction* exit = frame.router().actions(ID_APP_EXIT).constFirst();

    // The note was not edited when Exit began; what is typed during the first question
    // is asked about next.
    const QList<Moment> moments =
        run([exit] { exit->trigger(); },
            {{Qt::Key_X, QMessageBox::Ok}, {Qt::Key_Y, QMessageBox::Cancel}});

    QCOMPARE(moments.size(), 2);
    const QString texts[] = {kTreeChanged, kNoteChanged};
    const QMessageBox::StandardButtons buttons[] = {QMessageBox::Ok | QMessageBox::Cancel,
                                                    QMessageBox::Yes | QMessageBox::No |
                                                        QMessageBox::Cancel};
    const QString typed[] = {QStringLiteral("notex"), QStringLiteral("notexy")};
    for (int step = 0; step < 2; ++step) {
        const Moment& moment = moments[step];
        QCOMPARE(moment.box.text, texts[step]);
        QCOMPARE(moment.box.caption, QStringLiteral("保存文件"));
        QCOMPARE(moment.box.buttons, buttons[step]);
        QCOMPARE(moment.box.icon, QMessageBox::NoIcon);
        QCOMPARE(moment.box.parent, nullptr);
        QCOMPARE(moment.box.modality, Qt::NonModal);
        QVERIFY(!moment.modalBoxUp);
        QCOMPARE(moment.editorText, typed[step]);
    }
    // Cancel on the note question: the program goes on, with the text typed.
    QCOMPARE(quit.size(), 0);
    QVERIFY(doc.m_bNoteModified);
    QVERIFY(frame.isVisible());
}

void ExitQuestionsTest::closeQuestionBlocksTheWindow()
{
    CMainFrame& frame = *m_app->mainFrame();
    QSignalSpy quit(m_app.get(), &CPlumaroApp::quitRequested);

    const QList<Moment> moments =
        run([&frame] { frame.close(); }, {{Qt::Key_Z, QMessageBox::Cancel}});

    QCOMPARE(moments.size(), 1);
    QCOMPARE(moments[0].box.caption, QStringLiteral("EXITMESSAGE"));
    QCOMPARE(moments[0].box.parent, &frame);
    QVERIFY(moments[0].modalBoxUp);
    // The key never reached the editor.
    QCOMPARE(moments[0].editorText, QStringLiteral("note"));
    QCOMPARE(quit.size(), 0);
}

QTEST_MAIN(ExitQuestionsTest)
#include "ExitQuestionsTest.moc"
