// The toolbar pictures, the program's icons and the About picture drawn from their SVG
// sources: at 100 % on a light palette the same pixels as the bitmaps they were drawn
// from, at every other pixel ratio drawn for it rather than a bitmap scaled up, and on a
// dark palette ringed so that their black outlines stay seen.
#include "CommandLayout.h"
#include "DesktopRegistration.h"
#include "PaletteTone.h"
#include "VectorPicture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <cmath>
#include <cstdlib>

// The bundles live in static libraries, registered only when named (outside any namespace,
// as the functions Q_INIT_RESOURCE declares are).
static void RegisterPictures()
{
    Q_INIT_RESOURCE(about);
    Q_INIT_RESOURCE(toolbar);
}

class VectorPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void atOneTheyAreTodaysBitmaps_data();
    void atOneTheyAreTodaysBitmaps();
    void otherRatiosAreDrawnForThem_data();
    void otherRatiosAreDrawnForThem();
    void aDarkPaletteGetsRingedToolbarPictures();
};

namespace {

QString SourceFile(const QString& path)
{
    return qEnvironmentVariable("PLUMARO_SOURCE_DIR") + QStringLiteral("/resources/") + path;
}

QImage Argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The mean and the largest difference of one channel between two pictures of one size.
struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference difference;
    long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Where both are fully transparent, the colour under them does not show.
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            for (int shift : {0, 8, 16, 24}) {
                const int d = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                total += d;
                difference.largest = std::max(difference.largest, d);
            }
        }
    difference.mean = double(total) / (4.0 * a.width() * a.height());
    return difference;
}

// How sharp a picture is: the mean square step between neighbours. A bitmap scaled up
// spreads each step over several pixels, which halves this at twice the size or worse.
double Sharpness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const int here = qGray(image.pixel(x, y)) * qAlpha(image.pixel(x, y)) / 255;
            const int right = qGray(image.pixel(x + 1, y)) * qAlpha(image.pixel(x + 1, y)) / 255;
            const int below = qGray(image.pixel(x, y + 1)) * qAlpha(image.pixel(x, y + 1)) / 255;
            sum += (here - right) * (here - right) + (here - below) * (here - below);
        }
    return sum / (double(image.width()) * image.height());
}

QPixmap Drawn(const QString& source, const QSize& size, qreal ratio)
{
    if (source.startsWith(QLatin1String(":/about/")))
        return VectorPixmap(source, size, ratio);
    return VectorIcon(source).pixmap(size, ratio);
}

} // namespace

void VectorPicturesTest::initTestCase()
{
    RegisterPictures();
    MainToolbar();
    ProgramIcon();
    QVERIFY(!IsDarkPalette(QApplication::palette()));
}

void VectorPicturesTest::atOneTheyAreTodaysBitmaps_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("bitmap");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("meanTolerance");
    QTest::addColumn<int>("largestTolerance");
    // The toolbar's pictures are squares of colour on whole pixels: the very same pixels.
    for (const ToolbarSlot& slot : MainToolbar()) {
        if (slot.picture.isEmpty())
            continue;
        const QString name = slot.picture.section(u'/', -1).chopped(4);
        QTest::addRow("toolbar %s", qPrintable(name))
            << slot.picture << SourceFile(QStringLiteral("toolbar/%1.png").arg(name))
            << QSize(kToolbarPictureWidth, kToolbarPictureHeight) << 0.0 << 0;
    }
    // Curves and gradients: the bitmaps were sampled 4 x 4 times a pixel, the renderer
    // smooths edges its own way, so edges differ a little.
    QTest::newRow("about picture")
        << QStringLiteral(":/about/plumaro-about.svg")
        << SourceFile(QStringLiteral("about/plumaro-about.png")) << QSize(130, 130) << 2.0 << 160;
    for (int side : {16, 32, 48, 128})
        QTest::addRow("program icon %d", side)
            << QStringLiteral(":/desktop/icons/plumaro.svg")
            << SourceFile(QStringLiteral("desktop/icons/plumaro-%1.png").arg(side))
            << QSize(side, side) << 3.0 << 255;
}

void VectorPicturesTest::atOneTheyAreTodaysBitmaps()
{
    QFETCH(QString, source);
    QFETCH(QString, bitmap);
    QFETCH(QSize, size);
    QFETCH(double, meanTolerance);
    QFETCH(int, largestTolerance);
    const QImage today = QImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!today.isNull(), qPrintable(bitmap));
    const QPixmap drawn = Drawn(source, size, 1.0);
    QCOMPARE(drawn.size(), today.size());
    QCOMPARE(drawn.devicePixelRatio(), 1.0);
    const Difference difference = Compare(Argb(drawn), today);
    QVERIFY2(
        difference.mean <= meanTolerance && difference.largest <= largestTolerance,
        qPrintable(
            QStringLiteral("mean %1, largest %2").arg(difference.mean).arg(difference.largest)));
}

void VectorPicturesTest::otherRatiosAreDrawnForThem_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    const QSize toolbar(kToolbarPictureWidth, kToolbarPictureHeight);
    for (qreal ratio : {1.5, 2.0, 3.0}) {
        QTest::addRow("new tree at %g", ratio)
            << QStringLiteral(":/toolbar/new-tree.svg") << toolbar << ratio;
        QTest::addRow("scissors at %g", ratio)
            << QStringLiteral(":/toolbar/cut.svg") << toolbar << ratio;
        QTest::addRow("about at %g", ratio)
            << QStringLiteral(":/about/plumaro-about.svg") << QSize(130, 130) << ratio;
        QTest::addRow("program icon at %g", ratio)
            << QStringLiteral(":/desktop/icons/plumaro.svg") << QSize(32, 32) << ratio;
    }
}

void VectorPicturesTest::otherRatiosAreDrawnForThem()
{
    QFETCH(QString, source);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    const QPixmap drawn = Drawn(source, size, ratio);
    // The picture keeps its shape: a side that comes to half a pixel loses it.
    const QSizeF pixels = QSizeF(size) * ratio;
    QVERIFY2(std::abs(drawn.width() - pixels.width()) < 1 &&
                 std::abs(drawn.height() - pixels.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(drawn.width()).arg(drawn.height())));
    QVERIFY(std::abs(drawn.devicePixelRatio() - ratio) < 0.02);
    // What a scaled bitmap would show instead: the picture at 100 %, smoothed up.
    const QImage scaled =
        Argb(Drawn(source, size, 1.0))
            .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = Sharpness(Argb(drawn));
    const double blurred = Sharpness(scaled);
    QVERIFY2(sharp > 1.25 * blurred,
             qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(blurred)));
}

void VectorPicturesTest::aDarkPaletteGetsRingedToolbarPictures()
{
    const QPalette light = QApplication::palette();
    const QIcon icon = VectorIcon(QStringLiteral(":/toolbar/cut.svg"));
    const QSize size(kToolbarPictureWidth, kToolbarPictureHeight);
    const QImage onLight = Argb(icon.pixmap(size, 1.0));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    QVERIFY(IsDarkPalette(QApplication::palette()));
    // The same icon, asked again: the palette is looked at when it is drawn.
    const QImage onDark = Argb(icon.pixmap(size, 1.0));
    QApplication::setPalette(light);
    QCOMPARE(Argb(icon.pixmap(size, 1.0)), onLight);

    // Every drawn pixel of the light picture stays; the ring is light, on pixels that
    // were transparent next to the drawing.
    int ring = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb was = onLight.pixel(x, y);
            const QRgb now = onDark.pixel(x, y);
            if (qAlpha(was) != 0) {
                QCOMPARE(now, was);
            } else if (qAlpha(now) != 0) {
                QVERIFY(qGray(now) > 180);
                ++ring;
            }
        }
    QVERIFY(ring > 40);
}

QTEST_MAIN(VectorPicturesTest)
#include "VectorPicturesTest.moc"
