// The look every dialog of ours shares: a black face with white text on its labels,
// radio-button and group-box captions, while push buttons and edit fields keep the
// system's colours.
#pragma once

#include <QColor>

class QDialog;

inline constexpr QColor kDialogFaceColour{0, 0, 0};
inline constexpr QColor kDialogTextColour{255, 255, 255};

// Call once while building the dialog, before or after its controls are made.
void applyDialogStyle(QDialog& dialog);
