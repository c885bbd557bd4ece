// The system's print dialog behind an interface, so tests can skip it and print to
// a file instead.
#pragma once

class QPrinter;
class QWidget;

class PrintPrompt {
public:
    virtual ~PrintPrompt() = default;
    // Lets the user pick the printer and its settings; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* owner) = 0;
};

// The real one: Qt's print dialog.
class QtPrintPrompt : public PrintPrompt {
public:
    bool choosePrinter(QPrinter& printer, QWidget* owner) override;
};
