#include "DialogStyle.h"

#include <QDialog>
#include <QPalette>

void applyDialogStyle(QDialog& dialog)
{
    // Only the window roles change. Labels, radio buttons and group boxes draw with them,
    // while push buttons (Button, ButtonText) and edits (Base, Text) draw with roles left
    // unset here, so they keep following the system palette.
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, kDialogFaceColour);
    palette.setColor(QPalette::Active, QPalette::WindowText, kDialogTextColour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, kDialogTextColour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(Qt::gray));
    dialog.setPalette(palette);
}
