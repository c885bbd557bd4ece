// A dialog laid out from a template table: its controls are placed in dialog units of
// the template's font and known by their ids, and it asks and complains through the
// prompts, so tests can fill it, read it and answer its questions.
#pragma once

#include "DialogUnits.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <optional>
#include <span>

class Prompts;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TemplateDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateDialog)

public:
    QWidget* control(int id) const { return m_controls.value(id); }

protected:
    // Sets the caption, the template's font and our dialog look.
    TemplateDialog(Prompts& prompts, const QString& title, QWidget* parent);

    // The template's size and controls, in dialog units (x, y, width, height).
    void setTemplateSize(int width, int height);
    QPushButton* addButton(const QString& text, int x, int y, int width, int height);
    QLabel* addLabel(const QString& text, int x, int y, int width, int height);
    QLineEdit* addEdit(int x, int y, int width, int height);
    // The radio buttons of a dialog are one stop of Tab; the arrow keys move among them.
    QRadioButton* addRadio(const QString& text, int x, int y, int width, int height);
    QGroupBox* addGroupFrame(const QString& text, int x, int y, int width, int height);
    void setControls(QHash<int, QWidget*> controls) { m_controls = std::move(controls); }
    // Once every control is made, for screen readers and the keyboard: a static made right
    // before an edit is its label, and a radio button inside a group frame is described by
    // the frame's text.
    void labelFieldsInTemplateOrder();

    // Checks the radio button with that id among ids and clears the others; 0 clears all.
    void checkRadioAmong(std::span<const int> ids, int id);
    // The first of ids, in their order, whose radio button is on, or 0.
    int firstCheckedAmong(std::span<const int> ids) const;

    // The open-file dialog for a note file to import; no value when cancelled.
    std::optional<QString> browseForNoteFile();
    void complain(const QString& text);
    // A box with a caption of its own, for a refusal of what the fields say together.
    void complain(const QString& text, const QString& caption);

private:
    Prompts& m_prompts;
    DialogUnits m_units{0, 0};
    QHash<int, QWidget*> m_controls;
};
