// The About box: its layout, its picture and texts, the ways to close it, its colours.
#include "DialogTestHelpers.h"
#include "Plumaro.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QSignalSpy>

// Each test function builds its own dialog on the stack, so none depends on another or on their
// order. Qt Test calls closes() once for each row of closes_data().
class AboutDlgTest : public QObject {
    Q_OBJECT

private slots:
    void hasNoCaptionBarButASizingFrame();
    void standsWhereTheTemplatePutsIt();
    void showsOurPictureAndTexts();
    void closes_data();
    void closes();
    void labelsAreWhiteOnBlack();
};

namespace {
// Finds the button by its object name, not its text, so that the caption can be checked
// separately. The result is null when the dialog has no such button.
QPushButton* OkButton(const CAboutDlg& dialog)
{
    return dialog.findChild<QPushButton*>(QLatin1String(CAboutDlg::kOkButtonName));
}
} // namespace

void AboutDlgTest::hasNoCaptionBarButASizingFrame()
{
    CAboutDlg dialog;
    const Qt::WindowFlags flags = dialog.windowFlags();
    // With this hint Qt adds no default title-bar parts, so the missing title hint below really
    // means no caption.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    // Equal minimum and maximum sizes would fix the dialog's size and leave the frame nothing to
    // resize.
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());
}

// The numbers here are template units, converted with the dialog's own font, so the expected
// pixels follow whatever font the machine supplies.
void AboutDlgTest::standsWhereTheTemplatePutsIt()
{
    CAboutDlg dialog;
    QCOMPARE(dialog.font().pointSize(), 12);
    // QFontInfo gives the font actually found, which can differ from the one requested; that one
    // must be able to show the Chinese texts.
    QVERIFY(QFontDatabase::writingSystems(QFontInfo(dialog.font()).family())
                .contains(QFontDatabase::SimplifiedChinese));
    const DialogUnits units(dialog.font());
    QCOMPARE(dialog.size(), units.toPixels(QSize(207, 111)));
    QPushButton* ok = OkButton(dialog);
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("确    定"));
    QCOMPARE(ok->geometry(), units.toPixels(QRect(84, 90, 48, 14)));

    const QList<std::pair<QString, QRect>> lines{
        {QStringLiteral("笔记编辑器 Plumaro 1.0"), QRect(99, 24, 101, 17)},
        {QStringLiteral("Plumaro developers"), QRect(121, 43, 60, 13)},
        {QStringLiteral("版本 " PLUMARO_VERSION " · GPL-3.0-or-later"), QRect(97, 62, 103, 12)}};
    for (const auto& [text, template_] : lines) {
        const QLabel* label = labelWithText(dialog, text);
        QVERIFY2(label, qPrintable(text));
        const QRect expected = units.toPixels(template_);
        // Position and height must match exactly, while the width may exceed the template's, as a
        // text can need more room in the font found.
        QCOMPARE(label->pos(), expected.topLeft());
        QCOMPARE(label->height(), expected.height());
        // At least the template's width, and wide enough for the whole text.
        QVERIFY(label->width() >= expected.width());
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(text));
        // QRect::right() is the last column inside the rectangle: a label at x 10 and 90 wide ends
        // at 99, which still fits a dialog 100 wide.
        QVERIFY(label->geometry().right() < dialog.width());
    }
}

void AboutDlgTest::showsOurPictureAndTexts()
{
    CAboutDlg dialog;
    const QLabel* picture = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            picture = label;
    }
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(130, 130));
    const DialogUnits units(dialog.font());
    // Only the picture's position scales with the font; its size stays 130 by 130 pixels, so that
    // the bitmap is shown unstretched.
    QCOMPARE(picture->geometry(), QRect(units.toPixelsX(7), units.toPixelsY(7), 130, 130));

    // Every line names something that exists: no web address that leads nowhere.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        QVERIFY2(!label->text().contains(QLatin1String("://")), qPrintable(label->text()));
        QVERIFY2(!label->text().contains(QLatin1String("www.")), qPrintable(label->text()));
    }
}

void AboutDlgTest::closes_data()
{
    QTest::addColumn<int>("key"); // 0: click the button
    QTest::addColumn<int>("result");
    QTest::newRow("the button") << 0 << int(QDialog::Accepted);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void AboutDlgTest::closes()
{
    QFETCH(int, key);
    QFETCH(int, result);

    CAboutDlg dialog;
    dialog.show();
    // Without an active window there may be no focus widget, and the key cases below would have no
    // receiver.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // QDialog emits finished for acceptance and rejection alike, so one spy serves all rows, and a
    // count of 1 also rules out closing twice.
    QSignalSpy finished(&dialog, &QDialog::finished);
    if (key)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    else
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

void AboutDlgTest::labelsAreWhiteOnBlack()
{
    CAboutDlg dialog;
    const QLabel* title = labelWithText(dialog, QStringLiteral("笔记编辑器 Plumaro 1.0"));
    QVERIFY(title);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::black));
    // The button must keep the application's text colour and not inherit the labels' white.
    QCOMPARE(OkButton(dialog)->palette().color(QPalette::ButtonText),
             QApplication::palette().color(QPalette::ButtonText));
    // A palette entry does not prove that the colour is painted, so the dialog is drawn into an
    // image and a pixel read near its bottom right corner, away from the button and the texts.
    const QImage face = dialog.grab().toImage();
    QCOMPARE(face.pixelColor(face.width() - 2, face.height() - 2), QColor(Qt::black));
}

QTEST_MAIN(AboutDlgTest)
#include "AboutDlgTest.moc"
