/*
 * Prints an indented outline or a plain text, with fonts and lengths converted from screen to
 * printer resolution. The outline is wrapped into rows against the printer's own metrics, the rows
 * are cut into pages, and each page is drawn with a numbered foot. Plain text is laid out as one
 * tall document, and each page shows the next slice of it. Both report false when painting on the
 * printer can't start.
 */
#include "PagePrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// How many printer pixels one screen pixel takes, so that what is sized in pixels on
// screen keeps its look on paper.
qreal ScreenToPrinter(const QPrinter& printer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 600 dpi on paper and 96 on screen the factor is 6.25, so a 12-pixel font becomes 75
    // pixels.
    return printer.logicalDpiY() / screenDpi;
}

// Point sizes scale alone; a font sized in pixels is scaled by the resolutions.
QFont PrinterFont(const QFont& screenFont, const QPrinter& printer)
{
    QFont font = screenFont;
    // pixelSize() is -1 for a font set in points, which is left untouched here. The minimum of 1
    // is needed because Qt refuses a pixel size of zero.
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * ScreenToPrinter(printer))));
    return font;
}

QSizeF PrintableSize(const QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

// The rows one line takes at the width left of its indent; at least one, even when empty.
void WrapLine(const QString& text, const QFont& font, const QPaintDevice* device, qreal width,
              qreal indent, QList<OutlineRow>& rows)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    // A word wider than the line is broken inside instead of running past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // rows already holds the rows of earlier lines, so only growth since this point shows whether
    // the layout produced anything for this one.
    const qsizetype before = rows.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width - indent);
        rows.push_back({text.mid(line.textStart(), line.textLength()), indent});
    }
    layout.endLayout();
    if (rows.size() == before)
        rows.push_back({QString(), indent});
}

} // namespace

QList<OutlinePage> LayOutOutline(const QList<OutlineLine>& lines, const QFont& font,
                                 const QPaintDevice* device, qreal width, qreal indentStep,
                                 int rowsPerPage)
{
    QList<OutlineRow> rows;
    rows.reserve(lines.size());
    // The indent stops at half the width, so deep lines keep room for text: at width 1200 and step
    // 100, depth 10 is indented 600, not 1000.
    for (const OutlineLine& line : lines)
        WrapLine(line.text, font, device, width, std::min(line.depth * indentStep, width / 2),
                 rows);

    // A very low page can give zero or fewer rows; without this minimum the loop below would never
    // advance.
    const qsizetype perPage = std::max(1, rowsPerPage);
    QList<OutlinePage> pages;
    pages.reserve(rows.size() / perPage + 1);
    for (qsizetype first = 0; first < rows.size(); first += perPage)
        pages.push_back(rows.mid(first, perPage));
    // An empty outline still gets one page, so its foot reads "1 / 1".
    if (pages.isEmpty())
        pages.push_back({});
    return pages;
}

bool PrintOutline(QPrinter& printer, const QList<OutlineLine>& lines, const QFont& font,
                  qreal indentStep)
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return false;
    const QFont printerFont = PrinterFont(font, printer);
    painter.setFont(printerFont);
    const QFontMetricsF metrics(printerFont, &printer);
    const QSizeF page = PrintableSize(printer);
    // The last two rows' room holds a gap and the page number.
    const qreal rowHeight = metrics.lineSpacing();
    // A page 1000 high with rows of 30 fits 33, less 2 is 31. These end at 930 and the foot starts
    // at 970.
    const int rowsPerPage = static_cast<int>(std::floor(page.height() / rowHeight)) - 2;
    const QList<OutlinePage> pages =
        LayOutOutline(lines, printerFont, &printer, page.width(),
                      indentStep * ScreenToPrinter(printer), rowsPerPage);

    const QRectF foot(0, page.height() - rowHeight, page.width(), rowHeight);
    for (qsizetype number = 0; number < pages.size(); ++number) {
        // Starting a page only before the second and later ones avoids a blank sheet at the end.
        if (number > 0)
            printer.newPage();
        // drawText places text by its baseline, so the first row starts one ascent down to keep
        // its top on the page.
        qreal baseline = metrics.ascent();
        for (const OutlineRow& row : pages[number]) {
            painter.drawText(QPointF(row.indent, baseline), row.text);
            baseline += rowHeight;
        }
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(number + 1).arg(pages.size()));
    }
    return true;
}

bool PrintPlainText(QPrinter& printer, const QString& text, const QFont& font)
{
    QTextDocument document;
    // The layout has to measure with the printer's metrics, or lines would break at screen widths.
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(PrinterFont(font, printer));
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // The printable area already leaves out the paper's margins, so the document's default margin
    // would only narrow the text.
    document.setDocumentMargin(0);
    document.setPlainText(text);

    // A set page size paginates the layout ourselves, so nothing is added to the page.
    const QSizeF page = PrintableSize(printer);
    document.setPageSize(page);

    QPainter painter(&printer);
    if (!painter.isActive())
        return false;
    const int pages = qMax(1, document.pageCount());
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            printer.newPage();
        const QRectF visible(0, index * page.height(), page.width(), page.height());
        painter.save();
        // Moves this page's slice to the top of the paper: with a height of 1000, index 2 shifts
        // the document up by 2000. The clip is set after the shift because it is given in document
        // coordinates, and restore() keeps shifts and clips from adding up over the pages.
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        document.drawContents(&painter, visible);
        painter.restore();
    }
    return true;
}
