// What a screen reader is told: the main window (with the find bar, the preview and the
// bar of a note's conflict copy), every dialog, the boxes and the file dialogs read
// through Qt's accessibility interface, each widget the user can reach with its role and a name,
// and the tree's items with their level and whether they are folded.
#include "QtPrompts.h"
#include "app/EveryDialog.h"
#include "find/FindBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

namespace {

// The role a reader must be told for a kind of widget; the first class that fits wins.
struct KindRole {
    const char* className;
    QList<QAccessible::Role> roles;
};
const QList<KindRole> kRolesByKind{
    {"QLineEdit", {QAccessible::EditableText}},
    {"QPlainTextEdit", {QAccessible::EditableText}},
    {"QTextBrowser", {QAccessible::StaticText}},
    {"QTextEdit", {QAccessible::EditableText}},
    {"QTreeView", {QAccessible::Tree}},
    {"QListView", {QAccessible::List}},
    {"QRadioButton", {QAccessible::RadioButton}},
    {"QCheckBox", {QAccessible::CheckBox}},
    {"QComboBox", {QAccessible::ComboBox}},
    {"QToolButton", {QAccessible::Button, QAccessible::ButtonMenu, QAccessible::ButtonDropDown}},
    {"QAbstractButton", {QAccessible::Button}},
};

// A widget the user reaches: by the keyboard, or by a click on a button.
bool Reachable(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(&widget);
}

QString Describe(QAccessibleInterface& iface)
{
    const QObject* object = iface.object();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             iface.text(QAccessible::Name), object ? object->objectName() : QString());
}

// Every reachable widget below iface, and every menu entry, that lacks a name or is
// given the wrong role; an item view's items are not looked into.
void CollectFaults(QAccessibleInterface& iface, QStringList& faults, int& checked)
{
    for (int i = 0; i < iface.childCount(); ++i) {
        QAccessibleInterface* child = iface.child(i);
        if (!child || child->state().invisible)
            continue;
        if (auto* widget = qobject_cast<QWidget*>(child->object())) {
            if (!widget->isVisible())
                continue;
            if (Reachable(*widget)) {
                ++checked;
                if (child->text(QAccessible::Name).trimmed().isEmpty())
                    faults << QStringLiteral("no name: ") + Describe(*child);
                const auto kind = std::find_if(
                    kRolesByKind.begin(), kRolesByKind.end(),
                    [widget](const KindRole& k) { return widget->inherits(k.className); });
                if (kind == kRolesByKind.end())
                    faults << QStringLiteral("a kind with no role to expect: ") + Describe(*child);
                else if (!kind->roles.contains(child->role()))
                    faults << QStringLiteral("role %1: ").arg(child->role()) + Describe(*child);
            }
            if (qobject_cast<QAbstractItemView*>(widget))
                continue;
        } else if (child->role() == QAccessible::MenuItem) {
            ++checked;
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                faults << QStringLiteral("no name: menu entry");
        }
        CollectFaults(*child, faults, checked);
    }
}

void CheckEveryReachableWidget(QWidget& window)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(top);
    QVERIFY(!top->text(QAccessible::Name).isEmpty());
    QStringList faults;
    int checked = 0;
    CollectFaults(*top, faults, checked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(checked > 0);
}

// The tree's item showing this text, as a reader finds it among the tree's children.
QAccessibleInterface* ReaderItem(QAccessibleInterface& tree, const QString& text)
{
    for (int i = 0; i < tree.childCount(); ++i) {
        QAccessibleInterface* child = tree.child(i);
        if (child && child->role() == QAccessible::TreeItem &&
            child->text(QAccessible::Name) == text)
            return child;
    }
    return nullptr;
}

} // namespace

class ScreenReaderNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QAccessible::setActive(true); }
    void theWindowWithItsBarsAndThePreview();
    void everyDialog_data();
    void everyDialog();
    void treeItemsTellTheirLevelAndFolding();
    void theBoxesAndFileDialogsOfThePrompts_data();
    void theBoxesAndFileDialogsOfThePrompts();
};

void ScreenReaderNamesTest::theWindowWithItsBarsAndThePreview()
{
    ProgramFixture f;
    QVERIFY(StartEveryDialogNotebook(f));
    f.trigger(ID_EDIT_FIND);
    f.trigger(ID_VIEW_PREVIEW);
    QVERIFY(f.frame().findChild<FindBar*>()->isVisible());
    QVERIFY(f.app().noteCopies()->bar()->isVisible());
    CheckEveryReachableWidget(f.frame());

    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(name(&f.tree()), QStringLiteral("节点树"));
    QCOMPARE(name(&f.editor()), QStringLiteral("节点文件"));
    auto* findBar = f.frame().findChild<FindBar*>();
    QCOMPARE(name(findBar->textField()), QStringLiteral("查找内容"));
    QCOMPARE(name(findBar->resultList()), QStringLiteral("查找结果"));
}

void ScreenReaderNamesTest::everyDialog_data()
{
    QTest::addColumn<DialogOpener>("open");
    QTest::newRow("新建节点") << ByCommand(ID_NODE_NEW);
    QTest::newRow("设置节点") << ByCommand(ID_NODE_SET);
    QTest::newRow("隐藏的节点") << ByCommand(ID_NODE_HIDDEN);
    QTest::newRow("节点的历史版本") << ByCommand(ID_NODE_HISTORY);
    QTest::newRow("树的历史版本") << ByCommand(ID_FILE_HISTORY);
    QTest::newRow("关于") << ByCommand(ID_APP_ABOUT);
    QTest::newRow("比较冲突副本") << DialogOpener(OpenNoteCompare);
}

void ScreenReaderNamesTest::everyDialog()
{
    QFETCH(DialogOpener, open);
    ProgramFixture f;
    QVERIFY(StartEveryDialogNotebook(f));
    bool shown = false;
    open(f, [&shown](QDialog& dialog) {
        shown = ShowActive(dialog);
        if (shown)
            CheckEveryReachableWidget(dialog);
        return static_cast<int>(QDialog::Rejected);
    });
    QVERIFY(shown);
    QVERIFY2(f.prompts().unexpected().isEmpty(), qPrintable(f.prompts().unexpected().join(u'\n')));
}

void ScreenReaderNamesTest::treeItemsTellTheirLevelAndFolding()
{
    ProgramFixture f;
    QVERIFY(StartEveryDialogNotebook(f));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&f.tree());
    QCOMPARE(tree->role(), QAccessible::Tree);
    QAccessibleInterface* a = ReaderItem(*tree, QStringLiteral("A"));
    QVERIFY(a);
    QVERIFY(a->state().expandable);
    QVERIFY(!a->state().expanded);
    QVERIFY(!ReaderItem(*tree, QStringLiteral("C"))); // folded away

    f.tree().expandAll();
    a = ReaderItem(*tree, QStringLiteral("A"));
    QVERIFY(a->state().expanded);
    QAccessibleInterface* c = ReaderItem(*tree, QStringLiteral("C"));
    QVERIFY(c);
    QVERIFY(!c->state().expandable);
    QAccessibleInterface* b = ReaderItem(*tree, QStringLiteral("B"));
    QVERIFY(b);
    QVERIFY(!b->state().expandable);
    // The rows come in the order the tree shows them: A, its child C, then B.
    QVERIFY(a->tableCellInterface() && c->tableCellInterface() && b->tableCellInterface());
    QCOMPARE(a->tableCellInterface()->rowIndex(), 0);
    QCOMPARE(c->tableCellInterface()->rowIndex(), 1);
    QCOMPARE(b->tableCellInterface()->rowIndex(), 2);
    // The level is told in each item's description.
    QCOMPARE(a->text(QAccessible::Description), QStringLiteral("第 1 层"));
    QCOMPARE(c->text(QAccessible::Description), QStringLiteral("第 2 层"));
    QCOMPARE(b->text(QAccessible::Description), QStringLiteral("第 1 层"));
    // The current node is the selected item.
    QVERIFY(a->state().selected);
}

// Asks through the real prompts: the boxes and Qt's file dialogs, the export's included.
using RealPrompt = std::function<void(QtPrompts&, QWidget& owner)>;

void ScreenReaderNamesTest::theBoxesAndFileDialogsOfThePrompts_data()
{
    QTest::addColumn<RealPrompt>("ask");
    QTest::newRow("export") << RealPrompt([](QtPrompts& prompts, QWidget& owner) {
        FileDialogRequest request;
        request.caption = QStringLiteral("导出");
        request.filters = {QStringLiteral("Markdown 文件 (*.md)"),
                           QStringLiteral("所有文件 (*.*)")};
        request.defaultSuffix = QStringLiteral("md");
        request.owner = &owner;
        request.suffixFollowsFilter = true;
        prompts.saveFileName(request);
    });
    QTest::newRow("open") << RealPrompt([](QtPrompts& prompts, QWidget& owner) {
        FileDialogRequest request;
        request.owner = &owner;
        prompts.openFileName(request);
    });
    QTest::newRow("question") << RealPrompt([](QtPrompts& prompts, QWidget& owner) {
        prompts.message(PromptMessage{QStringLiteral("节点文件已经改变，是否保存？"),
                                      QStringLiteral("Plumaro"), PromptButtons::YesNoCancel,
                                      PromptIcon::Question, &owner});
    });
}

void ScreenReaderNamesTest::theBoxesAndFileDialogsOfThePrompts()
{
    QFETCH(RealPrompt, ask);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtPrompts prompts;
    bool looked = false;
    QTimer::singleShot(0, &owner, [&looked] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* shown = QApplication::activeModalWidget();
        CheckEveryReachableWidget(*shown);
        looked = true;
        static_cast<QDialog*>(shown)->reject();
    });
    ask(prompts, owner);
    QVERIFY(looked);
}

QTEST_MAIN(ScreenReaderNamesTest)
#include "ScreenReaderNamesTest.moc"
