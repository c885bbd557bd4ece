/*
 * Builds a dialog from template coordinates and gives derived classes the means to fill and read
 * it. The constructor sets the font and measures the dialog units from it; the add functions use
 * those units to place each control. A derived class hands its controls to setControls before
 * using the radio functions, which look buttons up by id. Questions and messages go through
 * m_prompts, with this dialog as their owner.
 */
#include "TemplateDialog.h"

#include "AppMessage.h"
#include "DialogStyle.h"
#include "Fonts.h"
#include "Prompts.h"
#include "TextFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TemplateDialog::TemplateDialog(Prompts& prompts, const QString& title, QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setWindowTitle(title);
    setFont(cjkFontInPoints(QStringLiteral("幼圆"), 11));
    applyDialogStyle(*this);
    // Measured after setFont, because the units come from the dialog's font; measured earlier,
    // every control would be placed by the wrong scale.
    m_units = DialogUnits(font());
}

void TemplateDialog::setTemplateSize(int width, int height)
{
    setFixedSize(m_units.toPixels(QSize(width, height)));
}

QPushButton* TemplateDialog::addButton(const QString& text, int x, int y, int width, int height)
{
    auto* button = new QPushButton(text, this);
    m_units.place(*button, x, y, width, height);
    GrowToText(*button);
    return button;
}

QLabel* TemplateDialog::addLabel(const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    m_units.place(*label, x, y, width, height);
    GrowToText(*label);
    return label;
}

QLineEdit* TemplateDialog::addEdit(int x, int y, int width, int height)
{
    auto* edit = new QLineEdit(this);
    m_units.place(*edit, x, y, width, height);
    return edit;
}

QRadioButton* TemplateDialog::addRadio(const QString& text, int x, int y, int width, int height)
{
    auto* radio = new QRadioButton(text, this);
    m_units.place(*radio, x, y, width, height);
    GrowToText(*radio);
    return radio;
}

QGroupBox* TemplateDialog::addGroupFrame(const QString& text, int x, int y, int width, int height)
{
    auto* frame = new QGroupBox(text, this);
    // The frame keeps its template size and is not grown to its title, unlike the buttons and
    // labels above.
    m_units.place(*frame, x, y, width, height);
    // Like a group frame on the old dialogs, it only draws; clicks reach what lies inside,
    // also controls made before it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

void TemplateDialog::labelFieldsInTemplateOrder()
{
    // Qt appends each new child to this list, so neighbours here were made one after the other.
    // Another control made between a label and its edit breaks the pair.
    const QObjectList& made = children();
    for (qsizetype i = 0; i + 1 < made.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(made[i]);
        auto* edit = qobject_cast<QLineEdit*>(made[i + 1]);
        if (label && edit)
            label->setBuddy(edit);
    }
    for (QGroupBox* frame : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        for (QRadioButton* radio : findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            // Frame and radio button are siblings, so both rectangles are in the dialog's
            // coordinates. The button must lie wholly inside: one that reaches past the frame's
            // edge gets no description.
            if (frame->geometry().contains(radio->geometry()))
                radio->setAccessibleDescription(frame->title());
        }
    }
}

void TemplateDialog::checkRadioAmong(std::span<const int> ids, int id)
{
    for (int radioId : ids) {
        // The cast is unchecked, so each id must belong to a radio button given to setControls.
        auto* radio = static_cast<QRadioButton*>(control(radioId));
        // An exclusive group cannot be cleared by unchecking its checked button.
        radio->setAutoExclusive(false);
        radio->setChecked(radioId == id);
        radio->setAutoExclusive(true);
    }
}

int TemplateDialog::firstCheckedAmong(std::span<const int> ids) const
{
    for (int radioId : ids) {
        if (static_cast<QRadioButton*>(control(radioId))->isChecked())
            return radioId;
    }
    // Since 0 stands for no checked button, it cannot serve as the id of a radio button.
    return 0;
}

std::optional<QString> TemplateDialog::browseForNoteFile()
{
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("txt");
    request.owner = this;
    return m_prompts.openFileName(request);
}

void TemplateDialog::complain(const QString& text)
{
    showPlainMessage(m_prompts, text, this);
}

void TemplateDialog::complain(const QString& text, const QString& caption)
{
    m_prompts.message(PromptMessage{text, caption, PromptButtons::Ok, PromptIcon::None, this});
}
