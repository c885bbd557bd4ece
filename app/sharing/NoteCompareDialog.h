// A note beside its conflict copy, line by line: what only the note has is marked on
// the left, what only the copy has on the right.
#pragma once

#include <QDialog>
#include <string_view>

class QPlainTextEdit;

class NoteCompareDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteCompareDialog)

public:
    // The marks' colours, for tests.
    static inline const QColor kOnlyHere{0xFF, 0xD7, 0xD5};
    static inline const QColor kOnlyInCopy{0xCC, 0xF0, 0xD0};

    // Both texts are notes' bytes with CR LF line ends.
    NoteCompareDialog(std::string_view current, std::string_view copy, QWidget* parent = nullptr);

    QPlainTextEdit* currentPane() const { return m_current; }
    QPlainTextEdit* copyPane() const { return m_copy; }

private:
    QPlainTextEdit* m_current = nullptr;
    QPlainTextEdit* m_copy = nullptr;
};
