// Whether a control shows its text whole. Controls placed by the old templates have the
// width their Chinese text needed; a translated text may need more, and its control then
// grows rather than cut it.
#pragma once

class QWidget;

// The width the control's text needs, with what the style draws beside it (a button's
// margins, a radio button's circle); buttons' usual minimum width does not count.
int TextWidthNeeded(const QWidget& control);

// Widens the control to its text when that needs more, no further than to the right edge
// of its parent.
void GrowToText(QWidget& control);
