#include "TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

// The text as drawn: "&" marks the underlined letter, "&&" is one "&".
QString VisibleText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// What the text needs with what the style draws beside it, estimated from the style's
// measures; the style's own size of the control may be less (or more, for a minimum).
int EstimatedWidth(const QAbstractButton& button)
{
    const QStyle* style = button.style();
    const int text = button.fontMetrics().horizontalAdvance(VisibleText(button.text()));
    if (qobject_cast<const QRadioButton*>(&button))
        return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
    if (qobject_cast<const QCheckBox*>(&button))
        return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    if (const auto* tool = qobject_cast<const QToolButton*>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return std::max(text, tool->iconSize().width()) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    return text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

} // namespace

int TextWidthNeeded(const QWidget& control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (!button)
        return control.sizeHint().width();
    // A circle or box with its text in a label beside it has nothing to cut.
    if (button->text().isEmpty())
        return 0;
    return std::min(button->sizeHint().width(), EstimatedWidth(*button));
}

void GrowToText(QWidget& control)
{
    const int needed = TextWidthNeeded(control);
    if (needed <= control.width())
        return;
    const int room =
        control.parentWidget() ? control.parentWidget()->width() - control.x() : needed;
    control.resize(std::max(control.width(), std::min(needed, room)), control.height());
}
