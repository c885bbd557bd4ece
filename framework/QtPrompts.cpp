/*
 * Puts the program's questions to the user with Qt's dialogs and turns Qt's results back into the
 * program's own answers, positions and optional values. message() maps buttons and icon to Qt's,
 * runs the box and maps the pressed button back with AnswerOf(); choose() makes buttons from texts
 * and returns a position. Opening and saving share RunFileDialog() and differ only in the mode
 * they pass. The calls block until the user has answered, a message without an owner by means of
 * an event loop of its own.
 */
#include "QtPrompts.h"

#include "FileDialogFilters.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Stop:
        return QMessageBox::Critical;
    case PromptIcon::Exclamation:
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A Yes/No box has no answer for Esc or for closing it, as the system's Yes/No boxes
// never had: Qt would take No, which in some questions drops the user's edits.
class MessageBox : public QMessageBox {
public:
    explicit MessageBox(const PromptMessage& message)
        : QMessageBox(IconOf(message.icon), message.caption, message.text,
                      ButtonsOf(message.buttons), message.owner),
          m_needsAnswer(message.buttons == PromptButtons::YesNo)
    {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Esc is swallowed here, before QMessageBox can turn it into a button; other keys still
        // work.
        if (m_needsAnswer && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (m_needsAnswer) {
            // An ignored close event leaves the box open, so the window's close button does not
            // answer for the user.
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_needsAnswer;
};

PromptAnswer AnswerOf(int button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    // Cancel lands here along with any other value. A box with only Ok has nothing to cancel, so
    // dismissing it counts as Ok.
    default:
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

std::optional<QString> RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(request.owner, request.caption);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet, opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!request.filters.isEmpty())
        SetNameFilters(dialog, request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.suffixFollowsFilter) {
        // Takes the first "*.suffix" in the filter's text: "NoteIndex 文件 (*.nid)" gives "nid". A
        // filter such as "(*)" has no match and leaves the suffix as it was. Until the user picks
        // a filter, the request's defaultSuffix holds.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             const QRegularExpressionMatch suffix =
                                 QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
                             if (suffix.hasMatch())
                                 dialog.setDefaultSuffix(suffix.captured(1));
                         });
    }
    if (!request.proposedPath.isEmpty())
        dialog.selectFile(request.proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Written only after acceptance; on cancel the caller's variable keeps its value. indexOf
    // gives -1 when the selected filter is not in the list.
    if (request.chosenFilter)
        *request.chosenFilter = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().constFirst();
}

} // namespace

PromptAnswer QtPrompts::message(const PromptMessage& message)
{
    MessageBox box(message);
    if (message.owner)
        return AnswerOf(box.exec(), message.buttons);

    // No owner: the box waits for its answer while every other window stays usable.
    box.setWindowModality(Qt::NonModal);
    // exec() would make the box modal, so it is shown plainly and this loop waits for finished.
    // Other code of the program can run meanwhile, before message() has returned.
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
    QAbstractButton* clicked = box.clickedButton();
    // With no clicked button the answer is taken as Cancel, which AnswerOf() turns into Ok for a
    // box with only Ok.
    return AnswerOf(clicked ? box.standardButton(clicked) : QMessageBox::Cancel, message.buttons);
}

int QtPrompts::choose(const PromptChoice& choice)
{
    QMessageBox box(IconOf(choice.icon), choice.caption, choice.text, QMessageBox::NoButton,
                    choice.owner);
    QList<QAbstractButton*> buttons;
    // All buttons get the same role, so only their place in this list tells them apart afterwards.
    for (const QString& text : choice.buttons)
        buttons << box.addButton(text, QMessageBox::AcceptRole);
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.constFirst()));
        // Qt finds no escape button by itself among several accept buttons, so it is named here.
        // value() gives null for a place outside the list, where at() would assert.
        box.setEscapeButton(buttons.value(choice.escapeButton));
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // A clicked button that is not in the list, such as the Ok that Qt adds to a box without
    // buttons, also gives escapeButton.
    return chosen < 0 ? choice.escapeButton : static_cast<int>(chosen);
}

std::optional<QString> QtPrompts::openFileName(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<QFont> QtPrompts::chooseFont(const QFont& initial, QWidget* owner)
{
    // getFont() returns the initial font on cancel, so only this flag tells a cancel from choosing
    // the same font again.
    bool accepted = false;
    QFont font = QFontDialog::getFont(&accepted, initial, owner);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

int QtPrompts::exec(QDialog& dialog)
{
    return dialog.exec();
}
