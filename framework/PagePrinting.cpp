#include "PagePrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

namespace {

// A font sized in pixels keeps its size on screen; on paper it must keep its look,
// so the pixels are scaled by the ratio of the resolutions. Point sizes scale alone.
QFont PrinterFont(const QFont& screenFont, const QPrinter& printer)
{
    QFont font = screenFont;
    if (font.pixelSize() > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal screenDpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * printer.logicalDpiY() / screenDpi)));
    }
    return font;
}

} // namespace

void PrintBlankPage(QPrinter& printer)
{
    // Opening and closing a painter makes the printer put out the one page.
    QPainter painter(&printer);
}

void PrintPlainText(QPrinter& printer, const QString& text, const QFont& font)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(PrinterFont(font, printer));
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setDocumentMargin(0);
    document.setPlainText(text);

    // A set page size paginates the layout ourselves, so nothing is added to the page.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    document.setPageSize(page);

    QPainter painter(&printer);
    const int pages = qMax(1, document.pageCount());
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            printer.newPage();
        const QRectF visible(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        document.drawContents(&painter, visible);
        painter.restore();
    }
}
