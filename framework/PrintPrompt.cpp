#include "PrintPrompt.h"

#include <QDialog>
#include <QPrintDialog>

bool QtPrintPrompt::choosePrinter(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}
