// What a pane puts on paper: the tree pane its names as an outline, the editor its text.
#pragma once

#include <QList>
#include <QString>

class QFont;
class QPaintDevice;
class QPrinter;

// One line of an outline: a name and how many levels below the top it lies.
struct OutlineLine {
    QString text;
    int depth = 0;

    bool operator==(const OutlineLine&) const = default;
};

// One row on a page: a whole line, or the part of a long one that fits the width.
struct OutlineRow {
    QString text;
    qreal indent = 0;

    bool operator==(const OutlineRow&) const = default;
};
using OutlinePage = QList<OutlineRow>;

// Lays the lines out one under the other, rowsPerPage rows a page (at least one page,
// at least one row a page). Each line is indented by its depth times indentStep, but by
// no more than half the width, so that the deepest names keep room; a line wider than
// what is left wraps onto further rows at the same indent. Widths are measured in font
// on device (null: the screen).
QList<OutlinePage> LayOutOutline(const QList<OutlineLine>& lines, const QFont& font,
                                 const QPaintDevice* device, qreal width, qreal indentStep,
                                 int rowsPerPage);

// The outline page after page in font, and indentStep, both scaled from screen to
// printer resolution; each page's number and the count of pages ("2 / 5") at its foot.
// False when the printer could not be opened.
bool PrintOutline(QPrinter& printer, const QList<OutlineLine>& lines, const QFont& font,
                  qreal indentStep);

// The text page after page, lines wrapped to the printable width, in font scaled from
// screen to printer resolution. No header, footer or page number. False when the
// printer could not be opened.
bool PrintPlainText(QPrinter& printer, const QString& text, const QFont& font);
