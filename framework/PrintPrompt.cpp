#include "PrintPrompt.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

bool QtPrintPrompt::choosePrinter(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintPrompt::useDirectPrinter(QPrinter& printer, const QString& printerName)
{
    // Where the system has no printer at all, Qt would print into a PDF file without a
    // name, that is nowhere.
    const QPrinterInfo chosen = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                      : QPrinterInfo::printerInfo(printerName);
    if (chosen.isNull())
        return false;
    printer.setPrinterName(chosen.printerName());
    return printer.isValid();
}
