// Every dialog from the keyboard alone: Tab goes round every field in reading order from
// the control that has the focus when the dialog opens, no two mnemonics clash and a
// label's mnemonic reaches its field, Esc cancels and Enter chooses the default button.
#include "app/EveryDialog.h"
#include "dialogs/NewNode.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Makes the fields acceptable before Enter is pressed, in the widget that is to get it.
using BeforeEnter = std::function<void(QDialog&)>;

// What a screen reader calls the widget.
QString ReaderName(QWidget* widget)
{
    QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The names of the widgets Tab visits from the focused one until it comes back to it.
QStringList TabRound(QDialog& dialog)
{
    QWidget* first = QApplication::focusWidget();
    QStringList names{ReaderName(first)};
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == first || !dialog.isAncestorOf(now))
            break;
        names << ReaderName(now);
    }
    return names;
}

// Clashing mnemonics, and labels whose mnemonic leaves their field without the focus.
QStringList MnemonicFaults(QDialog& dialog)
{
    QStringList faults;
    QHash<QKeySequence, QString> taken;
    const auto take = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            return;
        if (taken.contains(key))
            faults << QStringLiteral("%1 and %2 share a mnemonic").arg(taken[key], text);
        taken.insert(key, text);
    };
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible())
            take(button->text());
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        take(label->text());
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        if (key.isEmpty() || !label->buddy())
            continue;
        QTest::keySequence(QApplication::focusWidget(), key);
        if (QApplication::focusWidget() != label->buddy())
            faults << QStringLiteral("%1 does not reach its field").arg(label->text());
    }
    return faults;
}

void FillNewNodeName(QDialog& dialog)
{
    auto* name =
        static_cast<QLineEdit*>(static_cast<CNewNode&>(dialog).control(CNewNode::IdNodeName));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("N"));
}

} // namespace

class KeyboardDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void everyDialog_data();
    void everyDialog();
};

void KeyboardDialogsTest::everyDialog_data()
{
    QTest::addColumn<DialogOpener>("open");
    QTest::addColumn<QStringList>("tabRound");
    QTest::addColumn<BeforeEnter>("beforeEnter");
    QTest::addColumn<int>("enterResult");

    const BeforeEnter asOpened = [](QDialog&) {};
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    // The OK button has the focus, and Tab goes on round the fields as they stand.
    QTest::newRow("新建节点") << ByCommand(ID_NODE_NEW)
                              << QStringList{"添加", "取消", "节点名", "位  置",
                                             "无",   "文件", "浏览"}
                              << BeforeEnter(FillNewNodeName) << accepted;
    QTest::newRow("设置节点") << ByCommand(ID_NODE_SET) << QStringList{"确定",         "取消",
                                                                       "节点名称:",    "删除",
                                                                       "要导入的文件", "浏览"}
                              << asOpened << accepted;
    // The dialogs that only show and act: Enter in the list closes them. A button's name
    // ends in its mnemonic, as Qt reads it.
    QTest::newRow("隐藏的节点") << ByCommand(ID_NODE_HIDDEN)
                                << QStringList{"隐藏的节点", "挂到当前节点下(A)", "从索引中移除(R)",
                                               "关闭"}
                                << asOpened << rejected;
    QTest::newRow("节点的历史版本")
        << ByCommand(ID_NODE_HISTORY)
        << QStringList{"版本", "版本的内容", "恢复此版本(R)", "复制(C)", "关闭"} << asOpened
        << rejected;
    QTest::newRow("树的历史版本") << ByCommand(ID_FILE_HISTORY)
                                  << QStringList{"版本", "恢复(R)", "另存为(A)...", "关闭"}
                                  << asOpened << rejected;
    QTest::newRow("关于") << ByCommand(ID_APP_ABOUT) << QStringList{"确    定"} << asOpened
                          << accepted;
    QTest::newRow("比较冲突副本") << DialogOpener(OpenNoteCompare)
                                  << QStringList{"当前的节点文件", "冲突副本", "关闭"} << asOpened
                                  << rejected;
}

void KeyboardDialogsTest::everyDialog()
{
    QFETCH(DialogOpener, open);
    QFETCH(QStringList, tabRound);
    QFETCH(BeforeEnter, beforeEnter);
    QFETCH(int, enterResult);

    ProgramFixture f;
    QVERIFY(StartEveryDialogNotebook(f));
    QStringList walked;
    QStringList mnemonicFaults;
    bool escapeClosed = false;
    open(f, [&](QDialog& dialog) {
        if (!ShowActive(dialog))
            return -1;
        walked = TabRound(dialog);
        mnemonicFaults = MnemonicFaults(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        escapeClosed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
        return dialog.result();
    });
    QCOMPARE(walked, tabRound);
    QVERIFY2(mnemonicFaults.isEmpty(), qPrintable(mnemonicFaults.join(u'\n')));
    QVERIFY(escapeClosed);

    bool enterClosed = false;
    int result = -1;
    open(f, [&](QDialog& dialog) {
        if (!ShowActive(dialog))
            return -1;
        beforeEnter(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        enterClosed = !dialog.isVisible();
        result = dialog.result();
        return result;
    });
    QVERIFY(enterClosed);
    QCOMPARE(result, enterResult);
    QVERIFY2(f.prompts().unexpected().isEmpty(), qPrintable(f.prompts().unexpected().join(u'\n')));
}

QTEST_MAIN(KeyboardDialogsTest)
#include "KeyboardDialogsTest.moc"
