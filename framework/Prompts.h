// Every question, message and modal dialog the program shows goes through this
// interface, so that tests can answer them from a script and check what was asked.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Stop, Exclamation, Warning, Question, Information };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct PromptMessage {
    QString text;
    QString caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    // The window the box is modal to. Null: no owner, and every window stays usable.
    QWidget* owner = nullptr;
};

// A box whose buttons are named by the question (恢复 / 丢弃 / 以后再说): the
// answer is the place of the button chosen; Esc or closing the box gives escapeButton.
struct PromptChoice {
    QString text;
    QString caption;
    QStringList buttons; // the first is the default one
    PromptIcon icon = PromptIcon::Question;
    QWidget* owner = nullptr;
    int escapeButton = 0;
};

struct FileDialogRequest {
    QString caption;
    QStringList filters;   // "NoteIndex 文件 (*.nid)", ...
    QString defaultSuffix; // without the dot
    QString proposedPath;  // file name or path offered at the start
    QWidget* owner = nullptr;
    // The default suffix becomes that of the filter the user picks.
    bool suffixFollowsFilter = false;
    // Given, it is set to the place in filters of the one chosen (-1: none told).
    int* chosenFilter = nullptr;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box. Esc or closing it counts as Cancel, or Ok for a box with only Ok;
    // a Yes/No box waits for one of its two buttons.
    virtual PromptAnswer message(const PromptMessage& message) = 0;
    virtual int choose(const PromptChoice& choice) = 0;
    // The system's file dialogs; no value when cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    // The system's font dialog, starting at initial; no value when cancelled.
    virtual std::optional<QFont> chooseFont(const QFont& initial, QWidget* owner) = 0;
    // Runs one of our own dialogs modally and returns its result code.
    virtual int exec(QDialog& dialog) = 0;
};
