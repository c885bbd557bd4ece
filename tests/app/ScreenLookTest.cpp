// The program on the screen it is given, at scale 1 or 2 (QT_SCALE_FACTOR, as ctest runs
// it twice) and in a light or a dark palette: screenshots of the main window, a node
// dialog and the find bar show the toolbar's pictures drawn for the screen's pixel ratio,
// and every text reads against what it is drawn on.
#include "PaletteTone.h"
#include "Plumaro.h"
#include "ProgramFixture.h"
#include "dialogs/NewNode.h"
#include "find/FindBar.h"
#include "markdown/MarkdownCommands.h"
#include "markdown/NotePreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFragment>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

class ScreenLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void mainWindow();
    void nodeDialog();
    void findBar();
    void aboutBox();
    void noteColoursInEditorAndPreview();

private:
    QPalette m_desktopPalette;
};

namespace {

// The floor for normal text in the Web Content Accessibility Guidelines.
constexpr double kReadableContrast = 4.5;
// Selected text is the palette's own pair, which desktops and Qt's default palette keep
// above the guidelines' floor for large text and parts of the interface, not above 4.5.
constexpr double kSelectedContrast = 3.0;

double Luminance(const QColor& colour)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

#define VERIFY_CONTRAST(what, text, ground, floor)                                                 \
    QVERIFY2(Contrast(text, ground) >= (floor),                                                    \
             qPrintable(QStringLiteral("%1: %2 on %3, %4:1")                                       \
                            .arg(what, QColor(text).name(), QColor(ground).name())                 \
                            .arg(Contrast(text, ground), 0, 'f', 2)))
#define VERIFY_READABLE(what, text, ground) VERIFY_CONTRAST(what, text, ground, kReadableContrast)
#define VERIFY_SELECTED_READABLE(what, text, ground)                                               \
    VERIFY_CONTRAST(what, text, ground, kSelectedContrast)

// The colour of the format's brush, where it sets one.
QColor BrushOr(const QTextFormat& format, QTextFormat::Property brush, const QColor& otherwise)
{
    return format.hasProperty(brush) ? format.brushProperty(brush).color() : otherwise;
}

// A dark desktop's palette, as a dark platform theme gives it.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor text(0xe6, 0xe6, 0xe6);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
        dark.setColor(group, QPalette::Link, QColor(0x56, 0xa8, 0xff));
        dark.setColor(group, QPalette::ToolTipBase, window);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, base);
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

// A screenshot of the widget as it is on the screen: in device pixels, at its ratio.
QImage Screenshot(QWidget& widget)
{
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = widget.devicePixelRatioF();
    [&] {
        QCOMPARE(shot.devicePixelRatio(), ratio);
        QCOMPARE(shot.size(), (QSizeF(widget.size()) * ratio).toSize());
    }();
    return shot;
}

// Whether the picture's opaque pixels stand somewhere in the screenshot exactly.
bool Shows(const QImage& shot, const QImage& picture)
{
    for (int top = 0; top + picture.height() <= shot.height(); ++top)
        for (int left = 0; left + picture.width() <= shot.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    same = qAlpha(p) != 255 || (shot.pixel(left + x, top + y) | 0xff000000) == p;
                }
            if (same)
                return true;
        }
    return false;
}

// Labels and captions on their window, fields' text on their base. Greyed text is left
// out: the guidelines ask nothing of a control that cannot be used.
void VerifyTextsReadable(QWidget& top)
{
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const QPalette& palette = widget->palette();
        const QString name =
            QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            VERIFY_READABLE(name, palette.color(QPalette::WindowText),
                            palette.color(QPalette::Window));
            VERIFY_READABLE(name, palette.color(QPalette::ButtonText),
                            palette.color(QPalette::Button));
        }
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget)) {
            VERIFY_READABLE(name, palette.color(QPalette::Text), palette.color(QPalette::Base));
            VERIFY_SELECTED_READABLE(name + QStringLiteral(" selected"),
                                     palette.color(QPalette::HighlightedText),
                                     palette.color(QPalette::Highlight));
        }
    }
}

} // namespace

// Every test in the desktop's palette and in a dark one.
void ScreenLookTest::initTestCase_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void ScreenLookTest::init()
{
    m_desktopPalette = QApplication::palette();
    QFETCH_GLOBAL(bool, dark);
    if (dark)
        QApplication::setPalette(DarkPalette());
}

void ScreenLookTest::cleanup()
{
    QApplication::setPalette(m_desktopPalette);
}

void ScreenLookTest::mainWindow()
{
    QFETCH_GLOBAL(bool, dark);
    QCOMPARE(IsDarkPalette(QApplication::palette()), dark);
    ProgramFixture f;
    QVERIFY(!f.startSmallNotebook(false).isEmpty());
    Screenshot(f.frame());

    // Each toolbar picture is on its button as drawn for this screen: at its pixel
    // ratio, and in the palette's variant.
    const qreal ratio = f.frame().devicePixelRatioF();
    QToolBar* toolbar = f.frame().toolBar();
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = toolbar->widgetForAction(action);
        const QIcon::Mode mode = action->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap picture = action->icon().pixmap(toolbar->iconSize(), ratio, mode);
        QCOMPARE(picture.size(), toolbar->iconSize() * ratio);
        QVERIFY2(
            Shows(Screenshot(*button), picture.toImage().convertToFormat(QImage::Format_ARGB32)),
            qPrintable(action->text()));
    }

    VerifyTextsReadable(f.frame());
    for (QAction* title : f.frame().menuBar()->actions()) {
        const QPalette& palette = title->menu()->palette();
        VERIFY_READABLE(title->text(), palette.color(QPalette::WindowText),
                        palette.color(QPalette::Window));
        VERIFY_READABLE(title->text(), palette.color(QPalette::Text),
                        palette.color(QPalette::Base));
        VERIFY_SELECTED_READABLE(title->text(), palette.color(QPalette::HighlightedText),
                                 palette.color(QPalette::Highlight));
    }
    const QPalette& bar = f.frame().statusBar()->palette();
    VERIFY_READABLE(QStringLiteral("status bar"), bar.color(QPalette::WindowText),
                    bar.color(QPalette::Window));
}

void ScreenLookTest::nodeDialog()
{
    ScriptedPrompts prompts;
    CNewNode dialog(prompts, QStringLiteral("/A"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = Screenshot(dialog);
    // The dialog keeps its black face whatever the desktop's palette.
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(QColor(shot.pixel(1, 1)), QColor(Qt::black));
    VerifyTextsReadable(dialog);
}

void ScreenLookTest::findBar()
{
    ProgramFixture f;
    QVERIFY(!f.startSmallNotebook(false).isEmpty());
    f.trigger(ID_EDIT_FIND);
    FindBar& bar = *f.frame().findBar();
    QVERIFY(QTest::qWaitFor([&] { return bar.isVisible(); }));
    Screenshot(bar);
    VerifyTextsReadable(bar);
}

void ScreenLookTest::aboutBox()
{
    CAboutDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Screenshot(dialog);
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::black));
    // The picture is drawn for the screen's pixel ratio, at its own size.
    const QLabel* picture = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            picture = label;
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().devicePixelRatio(), dialog.devicePixelRatioF());
    QCOMPARE(picture->pixmap().size(), QSize(130, 130) * dialog.devicePixelRatioF());
    QCOMPARE(picture->size(), QSize(130, 130));
    VerifyTextsReadable(dialog);
}

void ScreenLookTest::noteColoursInEditorAndPreview()
{
    QFETCH_GLOBAL(bool, dark);
    // Started in the desktop's palette: a dark one comes while the note is shown.
    QApplication::setPalette(m_desktopPalette);
    ProgramFixture f;
    f.folder().writeNote("NoteDAT/A.dat",
                         "# heading\r\n[[/A]] [[/missing]] <https://example.org>\r\n"
                         "> quoted\r\n- listed\r\n`code`\r\n");
    Profile().setMarkdown(true);
    QVERIFY(f.start({f.writeIndex(QStringLiteral("look.nid"), "\tA\tNoteDAT/A.dat\r\n")}));
    if (dark)
        QApplication::setPalette(DarkPalette());
    QTRY_COMPARE(IsDarkPalette(f.editor().palette()), dark);
    const QPalette palette = f.editor().palette();
    QTextDocument& note = *f.editor().document();
    int ranges = 0;
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const QColor text =
                BrushOr(range.format, QTextFormat::ForegroundBrush, palette.color(QPalette::Text));
            const QColor ground =
                BrushOr(range.format, QTextFormat::BackgroundBrush, palette.color(QPalette::Base));
            VERIFY_READABLE(block.text().mid(range.start, range.length), text, ground);
            ++ranges;
        }
    QVERIFY(ranges >= 6);

    // The same note in the preview, with the page's own colours for code and missing links.
    f.trigger(ID_VIEW_PREVIEW);
    NotePreview& preview = f.frame().markdown().preview();
    QTRY_VERIFY(preview.toPlainText().contains(QStringLiteral("code")));
    const QPalette& page = preview.palette();
    int fragments = 0;
    for (QTextBlock block = preview.document()->begin(); block.isValid(); block = block.next())
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QColor text =
                BrushOr(format, QTextFormat::ForegroundBrush, page.color(QPalette::Text));
            const QColor ground = BrushOr(format, QTextFormat::BackgroundBrush,
                                          BrushOr(block.blockFormat(), QTextFormat::BackgroundBrush,
                                                  page.color(QPalette::Base)));
            VERIFY_READABLE(fragment.text(), text, ground);
            ++fragments;
        }
    QVERIFY(fragments >= 6);
}

QTEST_MAIN(ScreenLookTest)
#include "ScreenLookTest.moc"
