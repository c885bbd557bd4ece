// The change-node dialog: renames the current node and chooses what happens to its note
// (a new empty note, a copy of a file, detaching it, or nothing).
#pragma once

#include "TemplateDialog.h"

#include <QString>
#include <functional>
#include <optional>

class Prompts;
class QLabel;
class QLineEdit;

class CNodeSet : public TemplateDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNodeSet)

public:
    // The dialog's controls, by the ids the commands and tests know them by.
    enum ControlId : int {
        IdOk = 1,
        IdCancel = 2,
        IdNodeName = 1000,
        IdImportFile = 1001,
        IdBrowse = 1004,
        IdNodePath = 1007,
        IdActionNew = 1008,
        IdActionImport = 1009,
        IdActionDetach = 1010,
    };

    // What the command does with the note, as action() gives it after OK.
    enum Action : int {
        ActionNewNote = 1,
        ActionImport = 2,
        ActionDetach = 3,
        ActionRenameOnly = 4,
    };

    CNodeSet(Prompts& prompts, const QString& nodePath, const QString& nodeName,
             QWidget* parent = nullptr);

    // Before the dialog runs: what its fields show.
    void setNodeName(const QString& name);
    void setImportFile(const QString& file);
    // Selects the radio button with that id; 0 selects none.
    void checkRadioButton(int id);
    // Why the node cannot take that name, asked on OK once the fields are valid; no
    // value when it can. A refused name keeps the dialog open as it is.
    using NameCheck = std::function<std::optional<QString>(const QString& name)>;
    void setNameCheck(NameCheck check) { m_nameCheck = std::move(check); }

    // After it ended with Accepted: the fields as they stood on OK, and the action.
    QString importFile() const { return m_strImportFile; }
    QString nodeName() const { return m_strNodeName; }
    QString nodePath() const { return m_strNodePath; }
    int action() const { return m_nAction; }

    // The first radio button that is on, scanning 1008, 1009, 1010, or 0.
    int checkedRadioButton() const;

    // Enter and the "确定" button come here: validates, then ends with Accepted.
    void accept() override;

public slots:
    void OnOK();
    void OnBrowse();

private:
    void createControls();
    void DoDataExchange(bool saveAndValidate);

    QString m_strImportFile;
    QString m_strNodeName;
    QString m_strNodePath;
    int m_nAction = ActionRenameOnly;
    NameCheck m_nameCheck;

    QLineEdit* m_editImportFile = nullptr;
    QLineEdit* m_editName = nullptr;
    QLabel* m_staticPath = nullptr;
};
