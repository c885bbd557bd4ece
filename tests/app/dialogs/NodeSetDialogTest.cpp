// The change-node dialog: its layout, keyboard, validation and the action it hands back.
#include "ScriptedPrompts.h"
#include "app/DialogTestHelpers.h"
#include "dialogs/NodeSet.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

// Drives CNodeSet, the change-node dialog, with a fresh dialog in each case, and compares its
// look, keyboard path and outcome with what is expected. The dialog is handed a ScriptedPrompts,
// which records the message and file boxes asked for and gives back answers queued beforehand, so
// an answer must be queued before the step that needs it. Widgets are reached by id through
// control() and cast to the Qt type the case expects. Validation is tried both by calling OnOK()
// directly and by pressing keys in a shown dialog, where the window must be active first.
class NodeSetDialogTest : public QObject {
    Q_OBJECT

private slots:
    void looksLikeItsTemplate();
    // Qt Test does not run a slot ending in _data as a test; it fills the rows for the slot of the
    // same name without the ending, which then runs once per row.
    void controlsStandWhereTheTemplatePutsThem_data();
    void controlsStandWhereTheTemplatePutsThem();
    void radioButtonsTakeTheirClicksThoughTheFrameIsMadeLater();
    void tabWalksTheFieldsAsTheyStandOnScreen();
    void theRadioButtonsAreChosenWithTheArrowsAndSpace();
    void opensWithTheNodeNothingChosenAndOkFocused();
    void okSetsTheActionOrRefuses_data();
    void okSetsTheActionOrRefuses();
    void aRefusedNameKeepsTheDialogOpenAsItIs_data();
    void aRefusedNameKeepsTheDialogOpenAsItIs();
    void enterAtOnceKeepsTheNodeAsItWas();
    void escapeCancels();
    void browseFillsTheFileFieldWithoutChoosingImport();
    void labelsAreWhiteOnBlack();
};

void NodeSetDialogTest::looksLikeItsTemplate()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QString(), QStringLiteral("根"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置节点"));
    QCOMPARE(dialog.font().pointSize(), 11);
    // The template counts in dialog units, which depend on the font, so the expected pixels are
    // worked out from the dialog's own font and hold whatever font the machine has.
    const QSize size = DialogUnits(dialog.font()).toPixels(QSize(187, 132));
    QCOMPARE(dialog.size(), size);
    // Minimum and maximum both equal to the size mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    QVERIFY(static_cast<QPushButton*>(dialog.control(CNodeSet::IdOk))->isDefault());
    const QList<std::pair<int, QString>> texts{{CNodeSet::IdOk, QStringLiteral("确定")},
                                               {CNodeSet::IdCancel, QStringLiteral("取消")},
                                               {CNodeSet::IdBrowse, QStringLiteral("浏览")},
                                               {CNodeSet::IdActionNew, QStringLiteral("新建")},
                                               {CNodeSet::IdActionImport, QStringLiteral("导入")},
                                               {CNodeSet::IdActionDetach, QStringLiteral("删除")}};
    // Push buttons and radio buttons share QAbstractButton, so one cast serves the whole list.
    for (const auto& [id, text] : texts)
        QCOMPARE(static_cast<QAbstractButton*>(dialog.control(id))->text(), text);
}

void NodeSetDialogTest::controlsStandWhereTheTemplatePutsThem_data()
{
    // An id of 0 marks a caption without an id of its own; it is found by the text in the label
    // column, which the other rows leave empty.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRect>("units");

    // Rectangles are x, y, width and height in dialog units. OK runs from 42 to 42 + 50 = 92, just
    // where Cancel begins, so the two buttons touch.
    QTest::newRow("确定") << int(CNodeSet::IdOk) << QString() << QRect(42, 111, 50, 14);
    QTest::newRow("取消") << int(CNodeSet::IdCancel) << QString() << QRect(92, 111, 50, 14);
    QTest::newRow("节点位置:") << 0 << QStringLiteral("节点位置:") << QRect(14, 7, 40, 11);
    QTest::newRow("position") << int(CNodeSet::IdNodePath) << QString() << QRect(52, 7, 122, 9);
    QTest::newRow("节点名称:") << 0 << QStringLiteral("节点名称:") << QRect(14, 22, 37, 11);
    QTest::newRow("name") << int(CNodeSet::IdNodeName) << QString() << QRect(53, 19, 121, 14);
    QTest::newRow("新建") << int(CNodeSet::IdActionNew) << QString() << QRect(34, 64, 30, 8);
    QTest::newRow("导入") << int(CNodeSet::IdActionImport) << QString() << QRect(34, 75, 32, 11);
    QTest::newRow("file") << int(CNodeSet::IdImportFile) << QString() << QRect(41, 89, 102, 15);
    QTest::newRow("浏览") << int(CNodeSet::IdBrowse) << QString() << QRect(146, 90, 25, 14);
    // Detach at y 51 stands above new at 64 and import at 75, though it comes last here. The
    // keyboard cases rely on this order on screen.
    QTest::newRow("删除") << int(CNodeSet::IdActionDetach) << QString() << QRect(34, 51, 26, 8);
}

void NodeSetDialogTest::controlsStandWhereTheTemplatePutsThem()
{
    QFETCH(int, id);
    QFETCH(QString, label);
    QFETCH(QRect, units);

    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("子"));
    const QWidget* control = id ? dialog.control(id) : labelWithText(dialog, label);
    // Stops the row here if the control or caption was not found, before the pointer is used.
    QVERIFY(control);
    QCOMPARE(control->geometry(), DialogUnits(dialog.font()).toPixels(units));
}

void NodeSetDialogTest::radioButtonsTakeTheirClicksThoughTheFrameIsMadeLater()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QString(), QStringLiteral("根"));
    const auto* group = dialog.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("节点内容:"));
    // The frame covers y 37 to 37 + 71 = 108, so the three radio buttons, which lie between 51 and
    // 86, are all inside it.
    QCOMPARE(group->geometry(), expectedGeometry(dialog, 14, 37, 160, 71));
    for (int id : {CNodeSet::IdActionNew, CNodeSet::IdActionImport, CNodeSet::IdActionDetach}) {
        QWidget* radio = dialog.control(id);
        // A widget made later lies above its earlier siblings, and childAt() gives the topmost one
        // that takes the mouse. If the frame caught the clicks, it would be returned here instead
        // of the radio button. The radio buttons' geometry can be used as it is because it is in
        // the dialog's coordinates.
        QCOMPARE(dialog.childAt(radio->geometry().center()), radio);
    }
}

// The expected list has seven entries for six stops: OK comes first and again last, which proves
// that the chain closes into a ring. The node's position is a label and is no stop.
void NodeSetDialogTest::tabWalksTheFieldsAsTheyStandOnScreen()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QString(), QStringLiteral("根"));
    // The radio buttons are one stop, entered at the top one, though it was made last.
    const QList<QWidget*> expected{
        dialog.control(CNodeSet::IdOk),         dialog.control(CNodeSet::IdCancel),
        dialog.control(CNodeSet::IdNodeName),   dialog.control(CNodeSet::IdActionDetach),
        dialog.control(CNodeSet::IdImportFile), dialog.control(CNodeSet::IdBrowse),
        dialog.control(CNodeSet::IdOk)};
    QCOMPARE(walkTabChain(dialog, int(expected.size())), expected);
}

void NodeSetDialogTest::theRadioButtonsAreChosenWithTheArrowsAndSpace()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QString(), QStringLiteral("根"));
    // The walk is made for its effect on the focus: three steps lead from OK over Cancel and the
    // name to the radio buttons.
    walkTabChain(dialog, 3); // from OK to the radio buttons
    QCOMPARE(QApplication::focusWidget(), dialog.control(CNodeSet::IdActionDetach));
    QCOMPARE(dialog.checkedRadioButton(), 0); // reaching them chooses nothing
    // Space is sent to whatever has the focus, so the check of the focus above must hold for this
    // to reach the detach button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(dialog.checkedRadioButton(), int(CNodeSet::IdActionDetach));
    // The arrows follow the order on screen: the first Down goes from detach to new, the second
    // from new to import.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dialog.checkedRadioButton(), int(CNodeSet::IdActionImport));
    // One Tab leaves the whole group from whichever button is chosen, and the next stop is the
    // file field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.control(CNodeSet::IdImportFile));
}

void NodeSetDialogTest::opensWithTheNodeNothingChosenAndOkFocused()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根/<b>枝</b>"), QStringLiteral("叶"));
    // The position is shown as it is, never read as markup.
    QCOMPARE(static_cast<QLabel*>(dialog.control(CNodeSet::IdNodePath))->text(),
             QStringLiteral("/根/<b>枝</b>"));
    // text() gives back the raw string whether or not the label renders it, so the text alone
    // proves nothing about markup. The format does: with a label's default, Qt::AutoText, the <b>
    // would be taken as rich text.
    QCOMPARE(static_cast<QLabel*>(dialog.control(CNodeSet::IdNodePath))->textFormat(),
             Qt::PlainText);
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNodeSet::IdNodeName))->text(),
             QStringLiteral("叶"));
    QVERIFY(static_cast<QLineEdit*>(dialog.control(CNodeSet::IdImportFile))->text().isEmpty());
    // 0 stands for no radio button checked.
    QCOMPARE(dialog.checkedRadioButton(), 0);
    // The dialog's own focusWidget() is asked, not the application's, because the dialog is not
    // shown here and the application has a focus widget only in an active window.
    QCOMPARE(dialog.focusWidget(), dialog.control(CNodeSet::IdOk));
}

void NodeSetDialogTest::okSetsTheActionOrRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("refusal"); // empty: the dialog closes with Accepted
    // Refused rows carry 0 here as a filler; the test does not compare the action after a refusal.
    QTest::addColumn<int>("action");

    const QString noName = QStringLiteral("请完成节点内容!");
    const QString noFile = QStringLiteral("请选择你要导入的文件!");
    const QString badName = QStringLiteral("节点名称不能包含制表符或换行符!");

    // A plain literal streamed into a row is stored as a QString, so it fits the QString columns
    // without a wrapper.
    QTest::newRow("nominal: nothing chosen renames only")
        << "新名"
        << "" << 0 << QString() << int(CNodeSet::ActionRenameOnly);
    QTest::newRow("nominal: new note")
        << "新名"
        << "" << int(CNodeSet::IdActionNew) << QString() << int(CNodeSet::ActionNewNote);
    // The path has no say in the action, but the dialog still reports it through importFile(),
    // which the test compares too.
    QTest::newRow("nominal: new note ignores a browsed path")
        << "新名"
        << "/home/me/a.txt" << int(CNodeSet::IdActionNew) << QString()
        << int(CNodeSet::ActionNewNote);
    QTest::newRow("nominal: import") << "新名"
                                     << "/home/me/a.txt" << int(CNodeSet::IdActionImport)
                                     << QString() << int(CNodeSet::ActionImport);
    QTest::newRow("nominal: detach")
        << "新名"
        << "" << int(CNodeSet::IdActionDetach) << QString() << int(CNodeSet::ActionDetach);
    QTest::newRow("nominal: a slash is allowed")
        << "a/b"
        << "" << 0 << QString() << int(CNodeSet::ActionRenameOnly);
    QTest::newRow("refused: empty name") << ""
                                         << "" << int(CNodeSet::IdActionNew) << noName << 0;
    // The name is valid here, so the missing file alone causes the refusal.
    QTest::newRow("refused: import without a file")
        << "新名"
        << "" << int(CNodeSet::IdActionImport) << noFile << 0;
    QTest::newRow("refused: TAB in the name") << "a\tb"
                                              << "" << 0 << badName << 0;
    QTest::newRow("refused: CR in the name") << "a\r"
                                             << "" << 0 << badName << 0;
    // The three refused characters stand in the middle, at the end and at the start of their
    // names. A check that trimmed the name first would let the CR and LF rows pass.
    QTest::newRow("refused: LF in the name") << "\nb"
                                             << "" << 0 << badName << 0;
}

void NodeSetDialogTest::okSetsTheActionOrRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(int, radio);
    QFETCH(QString, refusal);
    QFETCH(int, action);

    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("旧名"));
    dialog.setNodeName(name);
    dialog.setImportFile(file);
    dialog.checkRadioButton(radio);
    QStringList namesAsked;
    // An empty optional means the name is accepted. The check also notes what it was asked, so the
    // test can tell whether it was reached at all.
    dialog.setNameCheck([&namesAsked](const QString& asked) {
        namesAsked << asked;
        return std::optional<QString>();
    });
    // The spy has to be connected before OnOK(), since it counts only signals sent after it was
    // made.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.OnOK();

    // The name is asked of the command only once the fields themselves are valid.
    QCOMPARE(namesAsked, (refusal.isEmpty() ? QStringList{name} : QStringList()));
    if (refusal.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        QVERIFY(prompts.messages().empty());
        QCOMPARE(dialog.action(), action);
        QCOMPARE(dialog.nodeName(), name);
        QCOMPARE(dialog.nodePath(), QStringLiteral("/根"));
        QCOMPARE(dialog.importFile(), file);
        return;
    }
    QCOMPARE(accepted.count(), 0);
    // The count is compared as std::size_t because QCOMPARE wants both sides to be of one type.
    QCOMPARE(prompts.messages().size(), std::size_t(1));
    expectOkBox(prompts.messages().front(), refusal, QStringLiteral("Plumaro"), &dialog);
}

void NodeSetDialogTest::aRefusedNameKeepsTheDialogOpenAsItIs_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("file");

    QTest::newRow("nothing chosen") << 0 << "";
    QTest::newRow("a new note chosen") << int(CNodeSet::IdActionNew) << "";
    // Import needs a file here; without one OK would be refused over the file field and the name
    // check would not be reached.
    QTest::newRow("an import chosen") << int(CNodeSet::IdActionImport) << "/home/me/a.txt";
    QTest::newRow("detaching chosen") << int(CNodeSet::IdActionDetach) << "";
}

void NodeSetDialogTest::aRefusedNameKeepsTheDialogOpenAsItIs()
{
    QFETCH(int, radio);
    QFETCH(QString, file);

    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("叶"));
    std::optional<QString> refusal = QStringLiteral("这个名称不行！");
    // The check captures the refusal by reference, so resetting the variable further down changes
    // the answer without installing a new check.
    dialog.setNameCheck([&refusal](const QString&) { return refusal; });
    dialog.setImportFile(file);
    dialog.checkRadioButton(radio);
    dialog.show();
    // Key presses and focus need an active window, so the case waits for it before it types.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = static_cast<QLineEdit*>(dialog.control(CNodeSet::IdNodeName));
    name->setFocus();
    // The typed 2 makes the name differ from the one the dialog opened with, so the later
    // comparison shows that the user's text survives the refusal, not merely the original name.
    QTest::keyClicks(name, QStringLiteral("2"));
    prompts.answer(PromptAnswer::Ok);
    // Enter in the line edit goes on to the dialog's default button, OK, so this takes the same
    // way as a click on it.
    QTest::keyClick(name, Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    QCOMPARE(prompts.messages().size(), std::size_t(1));
    expectOkBox(prompts.messages().front(), QStringLiteral("这个名称不行！"),
                QStringLiteral("改名失败"), &dialog);
    QCOMPARE(name->text(), QStringLiteral("叶2"));
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNodeSet::IdImportFile))->text(), file);
    QCOMPARE(dialog.checkedRadioButton(), radio);

    // Mended, the same Enter takes the name.
    refusal.reset();
    QTest::keyClicks(name, QStringLiteral("3"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // 叶 with the 2 from before the refusal and the 3 typed after it: nothing was put back in
    // between.
    QCOMPARE(dialog.nodeName(), QStringLiteral("叶23"));
    // Still the one box from the refusal: the accepted attempt brought up no other.
    QCOMPARE(prompts.messages().size(), std::size_t(1));
}

void NodeSetDialogTest::enterAtOnceKeepsTheNodeAsItWas()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("叶"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // OK has the focus when the dialog opens, so Enter presses it with no field touched. An
    // unchanged name is still accepted, and as a rename only.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.nodeName(), QStringLiteral("叶"));
    QCOMPARE(dialog.action(), int(CNodeSet::ActionRenameOnly));
    QVERIFY(prompts.messages().empty());
}

void NodeSetDialogTest::escapeCancels()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("叶"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A dialog's result is Rejected even before it is closed, so the result below says something
    // only together with the window being gone.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void NodeSetDialogTest::browseFillsTheFileFieldWithoutChoosingImport()
{
    ScriptedPrompts prompts;
    // Answers are used in the order they were queued: the first click gets a path, the second gets
    // nullopt, a cancelled file dialog.
    prompts.answerOpen(QStringLiteral("/home/me/旧笔记.txt"));
    prompts.answerOpen(std::nullopt);
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("叶"));
    auto* browse = static_cast<QPushButton*>(dialog.control(CNodeSet::IdBrowse));
    browse->click();

    const FileDialogRequest& request = prompts.fileRequests().front();
    // The request names no filters and proposes no path; txt is given only as the default suffix.
    QVERIFY(request.filters.isEmpty());
    QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
    QVERIFY(request.proposedPath.isEmpty());
    QCOMPARE(request.owner, &dialog);
    auto* file = static_cast<QLineEdit*>(dialog.control(CNodeSet::IdImportFile));
    QCOMPARE(file->text(), QStringLiteral("/home/me/旧笔记.txt"));
    // Filling the file field leaves the radio buttons alone, so import has to be clicked below.
    // Without that click OK would give ActionRenameOnly, as for any valid name with nothing
    // chosen.
    QCOMPARE(dialog.checkedRadioButton(), 0);

    // A cancelled browse leaves the field as it was.
    browse->click();
    QCOMPARE(file->text(), QStringLiteral("/home/me/旧笔记.txt"));
    // Both queued answers were taken, so the second click did ask and the unchanged field is not
    // due to a click that did nothing.
    QVERIFY(prompts.allAnswersUsed());

    static_cast<QRadioButton*>(dialog.control(CNodeSet::IdActionImport))->click();
    dialog.OnOK();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.action(), int(CNodeSet::ActionImport));
    QCOMPARE(dialog.importFile(), QStringLiteral("/home/me/旧笔记.txt"));
}

void NodeSetDialogTest::labelsAreWhiteOnBlack()
{
    ScriptedPrompts prompts;
    CNodeSet dialog(prompts, QStringLiteral("/根"), QStringLiteral("叶"));
    const QPalette system = QApplication::palette();
    // One caption of each kind: a label, the frame's title and a radio button. The group box is
    // cast to QWidget* because the list must have a single element type.
    for (QWidget* caption : {dialog.control(CNodeSet::IdNodePath),
                             static_cast<QWidget*>(dialog.findChild<QGroupBox*>()),
                             dialog.control(CNodeSet::IdActionDetach)}) {
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(caption->palette().color(QPalette::Window), QColor(Qt::black));
    }
    // The counterpart: a push button and an input field keep the system colours, so the white on
    // black must not spread from the dialog to all its children.
    QCOMPARE(dialog.control(CNodeSet::IdCancel)->palette().color(QPalette::Button),
             system.color(QPalette::Button));
    QCOMPARE(dialog.control(CNodeSet::IdImportFile)->palette().color(QPalette::Text),
             system.color(QPalette::Text));
}

// The class is declared in a .cpp file, so its moc output has to be included at the end of that
// same file.
QTEST_MAIN(NodeSetDialogTest)
#include "NodeSetDialogTest.moc"
