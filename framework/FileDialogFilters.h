// Name filters for Qt's file dialogs as the program's resources write them, where "*.*"
// means every file: on Linux a name need not have a dot.
#pragma once

#include <QStringList>

class QFileDialog;

// Gives the dialog these filters, "Label (pattern pattern ...)" each. A filter with the
// pattern "*.*" keeps its label in the dialog and matches every file.
void SetNameFilters(QFileDialog& dialog, const QStringList& filters);
