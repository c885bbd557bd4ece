// The bar above the editor while the shown note has a sync tool's conflict copy: its
// text and the four things to do with the copy.
#pragma once

#include <QFrame>

class QPushButton;

class NoteCopyBar : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteCopyBar)

public:
    // Object names of the buttons, for tests.
    static inline const char* const kCompareName = "IDC_COPY_COMPARE";
    static inline const char* const kUseCopyName = "IDC_COPY_USE";
    static inline const char* const kMergeName = "IDC_COPY_MERGE";
    static inline const char* const kTrashName = "IDC_COPY_TRASH";

    explicit NoteCopyBar(QWidget* parent = nullptr);

signals:
    void compareClicked();
    void useCopyClicked();
    void mergeClicked();
    void trashClicked();

private:
    QPushButton* AddButton(const QString& text, const char* name);
};
