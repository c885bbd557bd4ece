// The real message boxes behind the prompt interface: the icon and buttons each kind
// of box shows, whom it blocks, and the answer for every button, for Esc and for
// closing the box, both with an owner window and without one.
#include "QtPrompts.h"

#include "MessageBoxDriver.h"

#include <QHash>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>

// Opens real message boxes through QtPrompts and compares what they show and return with tables of
// expected results. message() and choose() return only once their box is answered, so a
// MessageBoxDriver has to exist before the call: it acts on the box while the call is waiting and
// records what it saw for the checks afterwards. The prompt enums are declared as metatypes so
// that they can be columns of the tables.
Q_DECLARE_METATYPE(PromptButtons)
Q_DECLARE_METATYPE(PromptIcon)
Q_DECLARE_METATYPE(PromptAnswer)

namespace {

// What the user does to the box: one of its buttons by name, or "Esc", or "close"
// (the window's close button, or the window manager).
void Act(QMessageBox& box, const QString& way)
{
    if (way == u"Esc") {
        // The key goes to the control that has the focus, as a typed key would, and to the box
        // itself when no control has it.
        QWidget* focus = box.focusWidget();
        QTest::keyClick(focus ? focus : &box, Qt::Key_Escape);
        return;
    }
    if (way == u"close") {
        // close() sends the box a close event, which the box may refuse, so the box can still be
        // up afterwards.
        box.close();
        return;
    }
    static const QHash<QString, QMessageBox::StandardButton> named{
        {QStringLiteral("Ok"), QMessageBox::Ok},
        {QStringLiteral("Cancel"), QMessageBox::Cancel},
        {QStringLiteral("Yes"), QMessageBox::Yes},
        {QStringLiteral("No"), QMessageBox::No}};
    // The name must be one of the four above and the box must have that button, as button() gives
    // null for one that is not there.
    box.button(named.value(way))->click();
}

} // namespace

class QtPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void looks_data();
    void looks();
    void answers_data();
    void answers();
    void choices_data();
    void choices();
};

// The expected icon and buttons are stored as int, because several buttons joined with | are a set
// of flags and no longer a single enum value. Owned and unowned boxes are mixed among the rows, so
// both kinds are covered without doubling the table.
void QtPromptsTest::looks_data()
{
    QTest::addColumn<PromptIcon>("icon");
    QTest::addColumn<PromptButtons>("buttons");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<int>("shownIcon");
    QTest::addColumn<int>("shownButtons");

    using Box = QMessageBox;
    QTest::newRow("no icon, OK") << PromptIcon::None << PromptButtons::Ok << true
                                 << int(Box::NoIcon) << int(Box::Ok);
    QTest::newRow("stop, OK and Cancel") << PromptIcon::Stop << PromptButtons::OkCancel << false
                                         << int(Box::Critical) << int(Box::Ok | Box::Cancel);
    QTest::newRow("exclamation, Yes and No")
        << PromptIcon::Exclamation << PromptButtons::YesNo << true << int(Box::Warning)
        << int(Box::Yes | Box::No);
    // Warning and Exclamation share one icon, so this row and the one above expect the same
    // shownIcon.
    QTest::newRow("warning, Yes, No and Cancel")
        << PromptIcon::Warning << PromptButtons::YesNoCancel << false << int(Box::Warning)
        << int(Box::Yes | Box::No | Box::Cancel);
    QTest::newRow("question") << PromptIcon::Question << PromptButtons::YesNo << false
                              << int(Box::Question) << int(Box::Yes | Box::No);
    QTest::newRow("information") << PromptIcon::Information << PromptButtons::Ok << true
                                 << int(Box::Information) << int(Box::Ok);
}

void QtPromptsTest::looks()
{
    QFETCH(PromptIcon, icon);
    QFETCH(PromptButtons, buttons);
    QFETCH(bool, owned);
    QFETCH(int, shownIcon);
    QFETCH(int, shownButtons);
    QWidget window;
    window.show();
    QtPrompts prompts;
    // The action is empty because this test only looks at the box, and the answer that ends it is
    // not checked.
    MessageBoxDriver driver([](QMessageBox&) {}, QMessageBox::Cancel);

    prompts.message(PromptMessage{QStringLiteral("节点文件已经改变，是否保存？"),
                                  QStringLiteral("保存文件"), buttons, icon,
                                  owned ? &window : nullptr});

    const MessageBoxDriver::Seen& seen = driver.seen();
    // Comes first because the other recorded fields mean something only if a box appeared.
    QVERIFY(seen.shown);
    QCOMPARE(int(seen.icon), shownIcon);
    QCOMPARE(int(seen.buttons), shownButtons);
    QCOMPARE(seen.text, QStringLiteral("节点文件已经改变，是否保存？"));
    QCOMPARE(seen.caption, QStringLiteral("保存文件"));
    QCOMPARE(seen.parent, owned ? &window : nullptr);
    // A box with an owner blocks it; one without blocks nothing.
    QCOMPARE(seen.modality != Qt::NonModal, owned);
}

// Crosses each set of buttons with each way of answering it. Esc and closing give Cancel where
// there is a Cancel button, and OK where OK is the only one. With only Yes and No neither can be
// chosen for the user, so the box has to stay up.
void QtPromptsTest::answers_data()
{
    QTest::addColumn<PromptButtons>("buttons");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("stays");          // the box is still up after it
    QTest::addColumn<PromptAnswer>("answer"); // for a box that stays: its Yes, clicked after

    // Keeps the table short by using plain strings, which are turned into QString when the rows
    // are added.
    struct Row {
        const char* name;
        PromptButtons buttons;
        const char* way;
        bool stays;
        PromptAnswer answer;
    };
    const Row rows[] = {
        {"OK: the button", PromptButtons::Ok, "Ok", false, PromptAnswer::Ok},
        {"OK: Esc is OK", PromptButtons::Ok, "Esc", false, PromptAnswer::Ok},
        {"OK: closing is OK", PromptButtons::Ok, "close", false, PromptAnswer::Ok},
        {"OK/Cancel: OK", PromptButtons::OkCancel, "Ok", false, PromptAnswer::Ok},
        {"OK/Cancel: Cancel", PromptButtons::OkCancel, "Cancel", false, PromptAnswer::Cancel},
        {"OK/Cancel: Esc is Cancel", PromptButtons::OkCancel, "Esc", false, PromptAnswer::Cancel},
        {"OK/Cancel: closing is Cancel", PromptButtons::OkCancel, "close", false,
         PromptAnswer::Cancel},
        {"Yes/No: Yes", PromptButtons::YesNo, "Yes", false, PromptAnswer::Yes},
        {"Yes/No: No", PromptButtons::YesNo, "No", false, PromptAnswer::No},
        {"Yes/No: Esc answers nothing", PromptButtons::YesNo, "Esc", true, PromptAnswer::Yes},
        {"Yes/No: closing answers nothing", PromptButtons::YesNo, "close", true, PromptAnswer::Yes},
        {"Yes/No/Cancel: Yes", PromptButtons::YesNoCancel, "Yes", false, PromptAnswer::Yes},
        {"Yes/No/Cancel: No", PromptButtons::YesNoCancel, "No", false, PromptAnswer::No},
        {"Yes/No/Cancel: Cancel", PromptButtons::YesNoCancel, "Cancel", false,
         PromptAnswer::Cancel},
        {"Yes/No/Cancel: Esc is Cancel", PromptButtons::YesNoCancel, "Esc", false,
         PromptAnswer::Cancel},
        {"Yes/No/Cancel: closing is Cancel", PromptButtons::YesNoCancel, "close", false,
         PromptAnswer::Cancel},
    };
    // The box waits in its own loop with an owner, and in ours without one.
    for (const char* owner : {"owned", "unowned"}) {
        // Each row is added twice, under "owned, ..." and "unowned, ...", so 16 rows become 32
        // tests. answers() reads the owner back from that prefix.
        for (const Row& row : rows)
            QTest::addRow("%s, %s", owner, row.name)
                << row.buttons << QString::fromLatin1(row.way) << row.stays << row.answer;
    }
}

void QtPromptsTest::answers()
{
    QFETCH(PromptButtons, buttons);
    QFETCH(QString, way);
    QFETCH(bool, stays);
    QFETCH(PromptAnswer, answer);
    // "unowned" does not start with "owned", so the prefix is enough to tell the two apart.
    // Renaming the tags would change what is tested without any error.
    const bool owned = QString::fromLatin1(QTest::currentDataTag()).startsWith(u"owned");
    QWidget window;
    window.show();
    QtPrompts prompts;
    // The Yes is what the driver clicks if the box is still up after Act. For "Yes/No: Esc answers
    // nothing", Esc leaves the box open, stayed becomes true and the Yes then ends the wait.
    MessageBoxDriver driver([&way](QMessageBox& box) { Act(box, way); }, QMessageBox::Yes);

    const PromptAnswer given =
        prompts.message(PromptMessage{QStringLiteral("text"), QStringLiteral("caption"), buttons,
                                      PromptIcon::None, owned ? &window : nullptr});

    QVERIFY(driver.seen().shown);
    // Tells a box that ignored Esc from one that took it as Yes, since the answer is Yes in both
    // cases.
    QCOMPARE(driver.seen().stayed, stays);
    QCOMPARE(given, answer);
}

// The answer is the button's position in the list given to choose(), counted from 0. Esc and
// closing both expect 2, the position that choices() names as its escape button.
void QtPromptsTest::choices_data()
{
    QTest::addColumn<QString>("way"); // a button's text, "Esc" or "close"
    QTest::addColumn<int>("answer");
    QTest::newRow("first") << QStringLiteral("恢复") << 0;
    QTest::newRow("second") << QStringLiteral("丢弃") << 1;
    QTest::newRow("third") << QStringLiteral("以后再说") << 2;
    QTest::newRow("Esc gives the escape button") << QStringLiteral("Esc") << 2;
    QTest::newRow("closing gives the escape button") << QStringLiteral("close") << 2;
}

void QtPromptsTest::choices()
{
    QFETCH(QString, way);
    QFETCH(int, answer);
    QWidget window;
    window.show();
    QtPrompts prompts;
    // Filled while the box is up and checked after choose() has returned, when the box can no
    // longer be asked.
    QStringList shown;
    QString defaultButton;
    MessageBoxDriver driver(
        [&](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                shown << button->text();
            // A box without a default button gives an empty string, which then fails the
            // comparison below instead of crashing here.
            defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
            // Act knows only the standard buttons by name, so it is used for Esc and closing, and
            // these custom buttons are found by their text in the loop below.
            if (way == u"Esc" || way == u"close") {
                Act(box, way);
                return;
            }
            for (QAbstractButton* button : box.buttons())
                if (button->text() == way)
                    button->click();
        },
        QMessageBox::NoButton);

    const int given = prompts.choose(PromptChoice{
        .text = QStringLiteral("text"),
        .caption = QStringLiteral("caption"),
        .buttons = {QStringLiteral("恢复"), QStringLiteral("丢弃"), QStringLiteral("以后再说")},
        .icon = PromptIcon::Question,
        .owner = &window,
        .escapeButton = 2,
    });

    QVERIFY(driver.seen().shown);
    QCOMPARE(driver.seen().icon, QMessageBox::Question);
    QCOMPARE(driver.seen().text, QStringLiteral("text"));
    QCOMPARE(driver.seen().caption, QStringLiteral("caption"));
    QCOMPARE(driver.seen().parent, &window);
    // Size and membership are compared rather than the whole list, because a message box may
    // arrange its buttons in an order that depends on the platform.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.contains(QStringLiteral("以后再说")));
    // The request names no default button, and the first in its list is expected to be it.
    QCOMPARE(defaultButton, QStringLiteral("恢复"));
    // Unlike a plain Yes/No box, this one must close on Esc and on closing, because the request
    // says which button they stand for.
    QCOMPARE(driver.seen().stayed, false);
    QCOMPARE(given, answer);
}

QTEST_MAIN(QtPromptsTest)
#include "QtPromptsTest.moc"
