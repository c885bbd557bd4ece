// The system's print dialog behind an interface, so tests can skip it and print to
// a file instead.
#pragma once

class QPrinter;
class QString;
class QWidget;

class PrintPrompt {
public:
    virtual ~PrintPrompt() = default;
    // Lets the user pick the printer and its settings; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* owner) = 0;
    // Printing without a dialog (the /p and /pt command lines): the printer named, or
    // the default one when the name is empty. False when the system has no such printer;
    // nobody is asked for another, as nobody may be there to answer.
    virtual bool useDirectPrinter(QPrinter& printer, const QString& printerName);
};

// The real one: Qt's print dialog.
class QtPrintPrompt : public PrintPrompt {
public:
    bool choosePrinter(QPrinter& printer, QWidget* owner) override;
};
