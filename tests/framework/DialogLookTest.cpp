// Dialog units, the dialog fonts and the shared dialog colours.
#include "DialogStyle.h"
#include "DialogUnits.h"
#include "Fonts.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Checks the measures, fonts and colours that dialogs are built from, by calling the helpers
// directly and comparing what comes back with fixed numbers, with Qt's own font data or with the
// application palette. Qt Test runs each slot by itself, and a slot with a partner ending in _data
// runs once per row of that table. No slot leaves state for another. The font tests look at the
// fonts installed on the machine, so their outcome depends on it as well as on the code.
class DialogLookTest : public QObject {
    Q_OBJECT

private slots:
    void unitsRoundLikeTheDialogManager_data();
    void unitsRoundLikeTheDialogManager();
    void baseUnitsComeFromTheFontsLetters();
    void placeConvertsPositionAndSizeEachOnItsOwn();
    void windowsFamiliesResolveToInstalledChineseFonts_data();
    void windowsFamiliesResolveToInstalledChineseFonts();
    void installedFamilyIsKept();
    void fontSizesAreKept();
    void labelsAreWhiteOnBlackButtonsAndEditsKeepTheSystemColours();
};

// Horizontal pixels are units * baseX / 4 and vertical pixels units * baseY / 8, each rounded to
// the nearest whole pixel. The bases are picked so that both axes fall on the same side of a half
// within a row.
void DialogLookTest::unitsRoundLikeTheDialogManager_data()
{
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedY");

    QTest::newRow("nominal: whole pixels") << 8 << 16 << 4 << 8 << 8;
    QTest::newRow("nominal: zero") << 7 << 15 << 0 << 0 << 0;
    // 1 * 6 / 4 and 1 * 12 / 8 are both exactly 1.5, so plain integer division, which gives 1,
    // would fail here.
    QTest::newRow("rounding: a half goes up") << 6 << 12 << 1 << 2 << 2;
    QTest::newRow("rounding: below a half goes down") << 5 << 11 << 1 << 1 << 1;
    QTest::newRow("rounding: above a half goes up") << 7 << 13 << 1 << 2 << 2;
    // 187 * 7 / 4 is 327.25 and 187 * 17 / 8 is 397.375, so both round down. Multiplying comes
    // before dividing: a unit rounded to 2 pixels first would give 374.
    QTest::newRow("rounding: 187 units at base 7") << 7 << 17 << 187 << 327 << 397;
    // -1.5 has to become -2. Adding a half and rounding down would give -1, so the sign needs
    // handling of its own.
    QTest::newRow("rounding: negative halves go away from zero") << 6 << 12 << -1 << -2 << -2;
}

void DialogLookTest::unitsRoundLikeTheDialogManager()
{
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(int, units);
    QFETCH(int, expectedX);
    QFETCH(int, expectedY);

    const DialogUnits dialogUnits(baseX, baseY);
    QCOMPARE(dialogUnits.toPixelsX(units), expectedX);
    QCOMPARE(dialogUnits.toPixelsY(units), expectedY);
}

void DialogLookTest::baseUnitsComeFromTheFontsLetters()
{
    // Two fonts of the same family: the larger one gives larger units, and the
    // vertical unit is the font's height.
    const QFont small = cjkFontInPoints(QStringLiteral("幼圆"), 9);
    // Only the order of the two sizes is compared, as the exact widths depend on which font the
    // family resolves to.
    const QFont large = cjkFontInPoints(QStringLiteral("幼圆"), 20);
    const DialogUnits smallUnits(small);
    const DialogUnits largeUnits(large);
    QVERIFY(smallUnits.baseX() > 0);
    QVERIFY(largeUnits.baseX() > smallUnits.baseX());
    QCOMPARE(smallUnits.baseY(), QFontMetrics(small).height());
    QCOMPARE(largeUnits.baseY(), QFontMetrics(large).height());

    // The horizontal unit is half the average letter width, rounded.
    const QFontMetrics metrics(small);
    // Dividing the advance of all 52 letters by 52 gives the mean advance of one letter. baseX is
    // a whole number, so the check leaves a pixel for rounding.
    const double average = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                    "abcdefghijklmnopqrstuvwxyz")) /
                           52.0;
    QVERIFY(qAbs(smallUnits.baseX() - average) <= 1.0);
}

void DialogLookTest::placeConvertsPositionAndSizeEachOnItsOwn()
{
    // At these bases one unit is 1.5 pixels: origin and size each round up to 2, where
    // converting the far edge (2 units = 3 pixels) would leave a size of 1.
    const DialogUnits units(6, 12);
    QWidget control;
    units.place(control, 1, 1, 1, 1);
    QCOMPARE(control.geometry(), QRect(2, 2, 2, 2));
    // 187 * 6 / 4 is 280.5 and 167 * 12 / 8 is 250.5, and both halves go up, as they do for a
    // position.
    QCOMPARE(units.toPixels(QSize(187, 167)), QSize(281, 251));
}

void DialogLookTest::windowsFamiliesResolveToInstalledChineseFonts_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::newRow("dialog font") << QStringLiteral("幼圆");
    QTest::newRow("About box font") << QStringLiteral("宋体");
    QTest::newRow("Latin name of the Song family") << QStringLiteral("SimSun");
}

// The resolved name must be installed and must also cover Simplified Chinese, since a font without
// those characters would leave Qt to draw them from another one.
void DialogLookTest::windowsFamiliesResolveToInstalledChineseFonts()
{
    QFETCH(QString, wanted);
    const QString family = resolveFontFamily(wanted);
    QVERIFY2(QFontDatabase::families().contains(family, Qt::CaseInsensitive), qPrintable(family));
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese),
             qPrintable(family));
    // And the font drawn is that family, not a substitute Qt picks itself.
    QCOMPARE(QFontInfo(cjkFontInPoints(wanted, 11)).family(), family);
}

void DialogLookTest::installedFamilyIsKept()
{
    // Takes whichever family the font database lists first, so the test needs at least one
    // installed font but no particular one.
    const QString installed = QFontDatabase::families().constFirst();
    QCOMPARE(resolveFontFamily(installed), installed);
}

void DialogLookTest::fontSizesAreKept()
{
    // QFont gives -1 for pointSize() when the size was set in pixels, and for pixelSize() when it
    // was set in points, so each check also proves which unit was used.
    QCOMPARE(cjkFontInPoints(QStringLiteral("幼圆"), 11).pointSize(), 11);
    QCOMPARE(cjkFontInPixels(QStringLiteral("幼圆"), 18).pixelSize(), 18);
}

void DialogLookTest::labelsAreWhiteOnBlackButtonsAndEditsKeepTheSystemColours()
{
    QDialog dialog;
    auto* label = new QLabel(QStringLiteral("节点名"), &dialog);
    auto* radio = new QRadioButton(QStringLiteral("新建"), &dialog);
    auto* button = new QPushButton(QStringLiteral("确定"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    applyDialogStyle(dialog);
    // Controls made after the style is applied get it as well.
    auto* lateLabel = new QLabel(QStringLiteral("文件"), &dialog);

    // The casts give the list a single element type, which the loop needs to deduce it from three
    // pointers of different classes.
    for (QWidget* caption : {static_cast<QWidget*>(label), static_cast<QWidget*>(radio),
                             static_cast<QWidget*>(lateLabel)}) {
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(caption->palette().color(QPalette::Window), QColor(Qt::black));
    }
    // The expected colours are read from the application palette rather than written out, so the
    // test holds under any desktop theme.
    const QPalette system = QApplication::palette();
    QCOMPARE(button->palette().color(QPalette::Button), system.color(QPalette::Button));
    QCOMPARE(button->palette().color(QPalette::ButtonText), system.color(QPalette::ButtonText));
    QCOMPARE(edit->palette().color(QPalette::Base), system.color(QPalette::Base));
    QCOMPARE(edit->palette().color(QPalette::Text), system.color(QPalette::Text));

    // The face is really painted black.
    dialog.resize(200, 100);
    // grab() renders the dialog without showing it. The pixel is counted back from the image's own
    // size, which differs from 200 by 100 on a scaled screen, and lies in the corner away from the
    // controls at the top left.
    const QImage image = dialog.grab().toImage();
    QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::black));
}

QTEST_MAIN(DialogLookTest)
#include "DialogLookTest.moc"
