// The new-node dialog: its layout, keyboard, validation and what it hands back.
#include "ScriptedPrompts.h"
#include "app/DialogTestHelpers.h"
#include "dialogs/NewNode.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

// Puts the new-node dialog through what a user can do with it and checks what is seen, asked and
// handed back. Each test builds its own CNewNode on a ScriptedPrompts, which answers message boxes
// and file choosers from a script and records what was asked, so no test waits for a person.
// Controls are reached by id through the dialog, and captions by their text. The tests on OK
// follow one path: the fields are checked first, then the place check is asked, and only then does
// the dialog close with its name, position and file ready to read. A refusal at either step leaves
// it open after one message.
class NewNodeDialogTest : public QObject {
    Q_OBJECT

private slots:
    void looksLikeItsTemplate();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there, so the two names must change together.
    void controlsStandWhereTheTemplatePutsThem_data();
    void controlsStandWhereTheTemplatePutsThem();
    void radioButtonsAreCirclesWithSeparateLabels();
    void tabWalksOkCancelAndTheFieldsInTemplateOrder();
    void opensWithTheOfferedPositionNothingChosenAndOkFocused();
    void contentChoicesExcludeEachOther();
    void okDecidesOrRefuses_data();
    void okDecidesOrRefuses();
    void aRefusedPlaceKeepsTheDialogOpenAsItIs_data();
    void aRefusedPlaceKeepsTheDialogOpenAsItIs();
    void enterRunsOkAndEscapeCancels();
    void browseFillsTheFileFieldWithoutChoosingImport();
    void cancelledBrowseChangesNothing();
    void labelsAreWhiteOnBlack();
};

void NewNodeDialogTest::looksLikeItsTemplate()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("新建节点"));
    QCOMPARE(dialog.font().pointSize(), 11);
    // QFontInfo tells the font really found, not the one asked for, so this fails on a machine
    // that has no font with Simplified Chinese.
    QVERIFY(QFontDatabase::writingSystems(QFontInfo(dialog.font()).family())
                .contains(QFontDatabase::SimplifiedChinese));
    // The size is given in dialog units and turned into pixels with the dialog's own font, so it
    // follows the font instead of being a fixed pixel count. Equal minimum and maximum sizes keep
    // the user from resizing the dialog.
    const QSize size = DialogUnits(dialog.font()).toPixels(QSize(187, 167));
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    QVERIFY(static_cast<QPushButton*>(dialog.control(CNewNode::IdOk))->isDefault());
    QCOMPARE(static_cast<QPushButton*>(dialog.control(CNewNode::IdOk))->text(),
             QStringLiteral("添加"));
    QCOMPARE(static_cast<QPushButton*>(dialog.control(CNewNode::IdCancel))->text(),
             QStringLiteral("取消"));
    QCOMPARE(static_cast<QPushButton*>(dialog.control(CNewNode::IdBrowse))->text(),
             QStringLiteral("浏览"));
    // findChildren searches the whole tree below the dialog, so controls nested in other widgets
    // are covered as well.
    for (QWidget* control : dialog.findChildren<QWidget*>())
        QVERIFY(control->isEnabled());
}

void NewNodeDialogTest::controlsStandWhereTheTemplatePutsThem_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("label");
    // Left, top, width and height in dialog units, not pixels.
    QTest::addColumn<QRect>("units");

    QTest::newRow("添加") << int(CNewNode::IdOk) << QString() << QRect(45, 148, 30, 12);
    QTest::newRow("取消") << int(CNewNode::IdCancel) << QString() << QRect(89, 148, 33, 12);
    // Id 0 marks a caption, which is looked up by its text instead; the ids of real controls must
    // therefore not be 0.
    QTest::newRow("节点名") << 0 << QStringLiteral("节点名") << QRect(22, 17, 27, 10);
    QTest::newRow("name") << int(CNewNode::IdNodeName) << QString() << QRect(49, 16, 116, 12);
    QTest::newRow("位  置") << 0 << QStringLiteral("位  置") << QRect(22, 38, 27, 11);
    QTest::newRow("position") << int(CNewNode::IdNodePath) << QString() << QRect(49, 37, 116, 12);
    // Each circle is 8 units wide from 38, so it ends at 46 and leaves 3 units before its caption
    // at 49.
    QTest::newRow("radio none") << int(CNewNode::IdContentNone) << QString() << QRect(38, 73, 8, 8);
    QTest::newRow("radio new") << int(CNewNode::IdContentNew) << QString() << QRect(38, 90, 8, 8);
    QTest::newRow("radio import") << int(CNewNode::IdContentImport) << QString()
                                  << QRect(38, 108, 8, 8);
    QTest::newRow("无") << 0 << QStringLiteral("无") << QRect(49, 72, 32, 12);
    QTest::newRow("新建") << 0 << QStringLiteral("新建") << QRect(49, 89, 31, 11);
    QTest::newRow("从文件导入") << 0 << QStringLiteral("从文件导入") << QRect(49, 107, 53, 11);
    QTest::newRow("文件") << 0 << QStringLiteral("文件") << QRect(43, 123, 16, 13);
    QTest::newRow("file") << int(CNewNode::IdNodeFile) << QString() << QRect(60, 122, 73, 12);
    QTest::newRow("浏览") << int(CNewNode::IdBrowse) << QString() << QRect(137, 121, 24, 12);
}

void NewNodeDialogTest::controlsStandWhereTheTemplatePutsThem()
{
    QFETCH(int, id);
    QFETCH(QString, label);
    QFETCH(QRect, units);

    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    const QWidget* control = id ? dialog.control(id) : labelWithText(dialog, label);
    QVERIFY(control);
    // geometry() counts from the parent's corner, so the table holds only while the controls share
    // the dialog's origin. A radio button at 38, 73 moved inside the group box at 27, 59 would
    // report about 11, 14 in units and fail.
    QCOMPARE(control->geometry(), DialogUnits(dialog.font()).toPixels(units));
}

void NewNodeDialogTest::radioButtonsAreCirclesWithSeparateLabels()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    const auto* group = dialog.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("节点内容"));
    QCOMPARE(group->geometry(), expectedGeometry(dialog, 27, 59, 136, 82));

    // With the caption in a separate label the button's own text is empty, so the accessible name
    // is what a screen reader has to go by.
    for (int id : {CNewNode::IdContentNone, CNewNode::IdContentNew, CNewNode::IdContentImport}) {
        auto* radio = qobject_cast<QRadioButton*>(dialog.control(id));
        QVERIFY(radio);
        QVERIFY(radio->text().isEmpty());
        QVERIFY(!radio->accessibleName().isEmpty());
        // The frame drawn around them does not swallow their clicks.
        QCOMPARE(dialog.childAt(radio->geometry().center()), radio);
    }
}

void NewNodeDialogTest::tabWalksOkCancelAndTheFieldsInTemplateOrder()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    // Seven stops and then OK a second time: the eighth entry shows that the chain closes into a
    // ring.
    const QList<QWidget*> expected{
        dialog.control(CNewNode::IdOk), dialog.control(CNewNode::IdCancel),
        dialog.control(CNewNode::IdNodeName), dialog.control(CNewNode::IdNodePath),
        // The radio buttons are one stop, chosen with the arrows and Space.
        dialog.control(CNewNode::IdContentNone), dialog.control(CNewNode::IdNodeFile),
        dialog.control(CNewNode::IdBrowse), dialog.control(CNewNode::IdOk)};
    QCOMPARE(walkTabChain(dialog, int(expected.size())), expected);
}

void NewNodeDialogTest::opensWithTheOfferedPositionNothingChosenAndOkFocused()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QStringLiteral("/根/子节点"));
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodePath))->text(),
             QStringLiteral("/根/子节点"));
    QVERIFY(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeName))->text().isEmpty());
    QVERIFY(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeFile))->text().isEmpty());
    // 0 stands for no button checked; it is not the id of the first choice.
    QCOMPARE(dialog.checkedRadioButton(), 0);
    // The dialog's own focusWidget() names the child that has or will get the focus, so this works
    // without showing the window.
    QCOMPARE(dialog.focusWidget(), dialog.control(CNewNode::IdOk));
}

void NewNodeDialogTest::contentChoicesExcludeEachOther()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    // click() goes the way of a user's click, so the second one has to clear the first by itself.
    static_cast<QRadioButton*>(dialog.control(CNewNode::IdContentNone))->click();
    static_cast<QRadioButton*>(dialog.control(CNewNode::IdContentImport))->click();
    QCOMPARE(dialog.checkedRadioButton(), int(CNewNode::IdContentImport));
    QVERIFY(!static_cast<QRadioButton*>(dialog.control(CNewNode::IdContentNone))->isChecked());
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so the way back to
    // nothing chosen is checked on its own.
    dialog.checkRadioButton(0);
    QCOMPARE(dialog.checkedRadioButton(), 0);
}

void NewNodeDialogTest::okDecidesOrRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("refusal"); // empty: the dialog closes with Accepted
    // Compared only when the dialog accepts; in the refused rows the value plays no part.
    QTest::addColumn<QString>("nodeFile");

    const QString noName = QStringLiteral("请完成节点内容!");
    const QString noFile = QStringLiteral("请选择你要导入的文件!");
    const QString badName = QStringLiteral("节点名称不能包含制表符或换行符!");
    const QString badPath = QStringLiteral("节点位置不能包含制表符或换行符!");
    const QString path = QStringLiteral("/根");

    QTest::newRow("nominal: nothing chosen keeps the typed file")
        << "笔记" << path << "/home/me/a.txt" << 0 << QString() << "/home/me/a.txt";
    // The same typed path as in the row above, yet the result is empty: choosing no content
    // overrides what stands in the file field.
    QTest::newRow("nominal: none empties the file field")
        << "笔记" << path << "/home/me/a.txt" << int(CNewNode::IdContentNone) << QString() << "";
    // nodeFile() gives back the word "new" in place of a path, and the typed path is dropped.
    QTest::newRow("nominal: new asks for an empty note")
        << "笔记" << path << "/home/me/a.txt" << int(CNewNode::IdContentNew) << QString() << "new";
    QTest::newRow("nominal: import keeps the path")
        << "笔记" << path << "/home/me/a.txt" << int(CNewNode::IdContentImport) << QString()
        << "/home/me/a.txt";
    // The result is one string for both cases, so importing a file typed as just "new" cannot be
    // told from asking for a new note.
    QTest::newRow("nominal: import of \"new\" is a new note")
        << "笔记" << path << "new" << int(CNewNode::IdContentImport) << QString() << "new";
    // The name is not trimmed: two blanks count as filled in and come back as two blanks.
    QTest::newRow("nominal: blanks are a name") << "  " << path << "" << 0 << QString() << "";
    QTest::newRow("nominal: a slash is allowed") << "a/b"
                                                 << "/x/y"
                                                 << "" << 0 << QString() << "";
    // Only the name must be filled in; an empty position passes the dialog's own checks and goes
    // on to the place check.
    QTest::newRow("nominal: empty position") << "顶"
                                             << ""
                                             << "" << 0 << QString() << "";
    QTest::newRow("refused: empty name") << "" << path << "" << 0 << noName << "";
    QTest::newRow("refused: import without a file")
        << "笔记" << path << "" << int(CNewNode::IdContentImport) << noFile << "";
    QTest::newRow("refused: TAB in the name") << "a\tb" << path << "" << 0 << badName << "";
    QTest::newRow("refused: CR in the name") << "a\rb" << path << "" << 0 << badName << "";
    // The line feed stands at the very end, so a check that trimmed the name first would miss it.
    QTest::newRow("refused: LF in the name") << "ab\n" << path << "" << 0 << badName << "";
    QTest::newRow("refused: TAB in the position") << "笔记"
                                                  << "/a\tb"
                                                  << "" << 0 << badPath << "";
    QTest::newRow("refused: LF in the position") << "笔记"
                                                 << "/a\nb"
                                                 << "" << 0 << badPath << "";
    // Both fields are bad here, and only the message about the name may appear: this row fixes the
    // order of the checks.
    QTest::newRow("refused: empty name comes first") << ""
                                                     << "/a\nb"
                                                     << "" << 0 << noName << "";
}

void NewNodeDialogTest::okDecidesOrRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(int, radio);
    QFETCH(QString, refusal);
    QFETCH(QString, nodeFile);

    ScriptedPrompts prompts;
    // No row uses this position, so a setNodePath that did nothing would show up in the
    // comparisons below.
    CNewNode dialog(prompts, QStringLiteral("/offered"));
    dialog.setNodeName(name);
    dialog.setNodePath(path);
    dialog.setNodeFile(file);
    dialog.checkRadioButton(radio);
    // Each call adds two entries, so asking twice would give four and fail the comparison just as
    // not asking would.
    QStringList placesAsked;
    dialog.setPlaceCheck([&placesAsked](const QString& name, const QString& position) {
        placesAsked << name << position;
        // An empty optional means no objection; a text would be the reason for refusing.
        return std::optional<QString>();
    });
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Called directly, without showing the dialog: the decision needs no event loop, and its
    // outcome is read from result() and the signal.
    dialog.OnOK();

    // The place is asked of the command only once the fields themselves are valid.
    QCOMPARE(placesAsked, (refusal.isEmpty() ? QStringList{name, path} : QStringList()));
    if (refusal.isEmpty()) {
        // Exactly one signal, so closing twice would fail too.
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompts.messages().empty());
        QCOMPARE(dialog.nodeName(), name);
        QCOMPARE(dialog.nodePath(), path);
        QCOMPARE(dialog.nodeFile(), nodeFile);
        return;
    }
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(prompts.messages().size(), std::size_t(1));
    expectOkBox(prompts.messages().front(), refusal, QStringLiteral("Plumaro"), &dialog);
    // What was typed stays for the user to mend.
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeName))->text(), name);
    // In the rows with a tab or line feed this also requires the field to give those characters
    // back unchanged.
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodePath))->text(), path);
}

void NewNodeDialogTest::aRefusedPlaceKeepsTheDialogOpenAsItIs_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("file");

    QTest::newRow("nothing chosen, a path typed") << 0 << "/home/me/a.txt";
    // Accepting with this choice would hand back an empty file, so the row shows that a refusal
    // comes without clearing the field.
    QTest::newRow("none chosen, a path typed") << int(CNewNode::IdContentNone) << "/home/me/a.txt";
    // The field must stay empty here and not be left holding the word "new".
    QTest::newRow("a new note chosen") << int(CNewNode::IdContentNew) << "";
    QTest::newRow("an import chosen") << int(CNewNode::IdContentImport) << "/home/me/a.txt";
}

void NewNodeDialogTest::aRefusedPlaceKeepsTheDialogOpenAsItIs()
{
    QFETCH(int, radio);
    QFETCH(QString, file);

    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QStringLiteral("/根"));
    std::optional<QString> refusal = QStringLiteral("这里不行！");
    // The check holds the variable by reference, so resetting it later turns the refusal into
    // consent without installing another check.
    dialog.setPlaceCheck([&refusal](const QString&, const QString&) { return refusal; });
    dialog.setNodeFile(file);
    dialog.checkRadioButton(radio);
    dialog.show();
    // Focus and key presses reach the field reliably only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeName));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("X"));
    // The answer must be queued before the key press, since the box comes up and is answered while
    // keyClick is still running.
    prompts.answer(PromptAnswer::Ok);
    QTest::keyClick(name, Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    QCOMPARE(prompts.messages().size(), std::size_t(1));
    // A refused place has its own title, unlike the field errors, which go out under the program's
    // name.
    expectOkBox(prompts.messages().front(), QStringLiteral("这里不行！"),
                QStringLiteral("新建失败"), &dialog);
    QCOMPARE(name->text(), QStringLiteral("X"));
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodePath))->text(),
             QStringLiteral("/根"));
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeFile))->text(), file);
    QCOMPARE(dialog.checkedRadioButton(), radio);

    // Mended, the same Enter adds the node.
    refusal.reset();
    // Typed without setting the focus again: "X" becoming "X2" shows that the cursor is still
    // where the user left it.
    QTest::keyClicks(name, QStringLiteral("2"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.nodeName(), QStringLiteral("X2"));
    // Still the one message from the first attempt: the second Enter brought up no other.
    QCOMPARE(prompts.messages().size(), std::size_t(1));
}

void NewNodeDialogTest::enterRunsOkAndEscapeCancels()
{
    ScriptedPrompts prompts;
    {
        // Enter at once: OK has the focus, and an empty name is refused.
        CNewNode dialog(prompts, QString());
        dialog.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // wait must come before it is used.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.messages().size(), std::size_t(1));
        QCOMPARE(prompts.messages().front().text, QStringLiteral("请完成节点内容!"));

        // Typed into the name field, Enter adds the node.
        auto* name = static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeName));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("abc "));
        // insert() puts the text in at the cursor without key events, as these characters have no
        // keys of their own. The blank typed before it stays inside the name.
        name->insert(QStringLiteral("笔记"));
        // Key_Enter is the one on the number pad, Key_Return the main one; between them the two
        // presses cover both.
        QTest::keyClick(name, Qt::Key_Enter);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.nodeName(), QStringLiteral("abc 笔记"));
    }
    {
        CNewNode dialog(prompts, QString());
        // With a valid name OK would accept, so a Rejected result can only come from Escape.
        dialog.setNodeName(QStringLiteral("笔记"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void NewNodeDialogTest::browseFillsTheFileFieldWithoutChoosingImport()
{
    ScriptedPrompts prompts;
    // Queued before the click, because the chooser is asked and answered inside it.
    prompts.answerOpen(QStringLiteral("/home/me/读书 笔记.txt"));
    CNewNode dialog(prompts, QString());
    static_cast<QPushButton*>(dialog.control(CNewNode::IdBrowse))->click();

    QCOMPARE(prompts.fileRequests().size(), std::size_t(1));
    const FileDialogRequest& request = prompts.fileRequests().front();
    // The request carries no filters and no starting path, only "txt" as the suffix, and names the
    // dialog as its owner.
    QVERIFY(request.filters.isEmpty());
    QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
    QVERIFY(request.proposedPath.isEmpty());
    QCOMPARE(request.owner, &dialog);
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeFile))->text(),
             QStringLiteral("/home/me/读书 笔记.txt"));
    QCOMPARE(dialog.checkedRadioButton(), 0);

    // Nothing chosen: the browsed path is the content.
    dialog.setNodeName(QStringLiteral("笔记"));
    // No place check was set on this dialog, and OK still accepts: the check is optional.
    dialog.OnOK();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.nodeFile(), QStringLiteral("/home/me/读书 笔记.txt"));
}

void NewNodeDialogTest::cancelledBrowseChangesNothing()
{
    ScriptedPrompts prompts;
    // An empty optional plays the user closing the chooser without picking a file.
    prompts.answerOpen(std::nullopt);
    CNewNode dialog(prompts, QString());
    dialog.setNodeFile(QStringLiteral("typed.txt"));
    static_cast<QPushButton*>(dialog.control(CNewNode::IdBrowse))->click();
    QCOMPARE(static_cast<QLineEdit*>(dialog.control(CNewNode::IdNodeFile))->text(),
             QStringLiteral("typed.txt"));
    // Without this, a button that did nothing at all would pass as well: the used answer proves
    // that the chooser was asked.
    QVERIFY(prompts.allAnswersUsed());
}

void NewNodeDialogTest::labelsAreWhiteOnBlack()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QString());
    const QPalette system = QApplication::palette();
    // The casts give every element the type QWidget*, which a braced list in a range-for needs to
    // have one type.
    for (QWidget* caption : {static_cast<QWidget*>(labelWithText(dialog, QStringLiteral("节点名"))),
                             static_cast<QWidget*>(dialog.findChild<QGroupBox*>()),
                             dialog.control(CNewNode::IdContentNew)}) {
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(caption->palette().color(QPalette::Window), QColor(Qt::black));
    }
    // Qt hands a parent's palette down to its children, so this makes sure that the button and the
    // edit field keep the system's colours beside the white on black captions.
    QCOMPARE(dialog.control(CNewNode::IdOk)->palette().color(QPalette::ButtonText),
             system.color(QPalette::ButtonText));
    QCOMPARE(dialog.control(CNewNode::IdNodeName)->palette().color(QPalette::Base),
             system.color(QPalette::Base));
}

// Makes the QApplication the widgets need and runs the slots in the order they are declared. The
// include after it brings in the moc output, needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(NewNodeDialogTest)
#include "NewNodeDialogTest.moc"
