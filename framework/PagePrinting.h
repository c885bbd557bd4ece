// What a pane puts on paper: the tree pane a blank page, the editor its text.
#pragma once

class QFont;
class QPrinter;
class QString;

// One empty page: the tree pane draws nothing.
void PrintBlankPage(QPrinter& printer);

// The text page after page, lines wrapped to the printable width, in font scaled from
// screen to printer resolution. No header, footer or page number.
void PrintPlainText(QPrinter& printer, const QString& text, const QFont& font);
