// The application and its About box.
#pragma once

#include <QDialog>

// The About box: the program's picture, name and version, and who makes it. It closes
// with its button, Enter or Esc.
class CAboutDlg : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)

public:
    // Object name of the "确    定" button.
    static inline const char* const kOkButtonName = "IDC_ABOUT_OK";

    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
};
