#include "PrintPrompt.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

bool QtPrintPrompt::choosePrinter(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

void PrintPrompt::useDirectPrinter(QPrinter& printer, const QString& printerName)
{
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
}
