// The new-node dialog: asks for a node's name, its position (the full path of its parent)
// and its content (none, a new empty note, or a file to import).
#pragma once

#include "TemplateDialog.h"

#include <QString>
#include <functional>
#include <optional>

class Prompts;
class QLineEdit;
class QPushButton;

class CNewNode : public TemplateDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNewNode)

public:
    // The dialog's controls, by the ids the commands and tests know them by.
    enum ControlId : int {
        IdOk = 1,
        IdCancel = 2,
        IdNodeName = 1000,
        IdNodePath = 1001,
        IdContentNone = 1002,
        IdContentNew = 1003,
        IdBrowse = 1004,
        IdContentImport = 1005,
        IdNodeFile = 1006,
    };

    // The text of the file field that asks for a new, empty note.
    static inline const QString kNewNoteFile = QStringLiteral("new");

    CNewNode(Prompts& prompts, const QString& offeredPath, QWidget* parent = nullptr);

    // Before the dialog runs: what its fields show.
    void setNodeName(const QString& name);
    void setNodePath(const QString& path);
    void setNodeFile(const QString& file);
    // Selects the content radio button with that id; 0 selects none.
    void checkRadioButton(int id);
    // Why a node of that name cannot go to that position, asked on OK once the fields
    // are valid; no value when it can. A refused node keeps the dialog open as it is.
    using PlaceCheck =
        std::function<std::optional<QString>(const QString& name, const QString& position)>;
    void setPlaceCheck(PlaceCheck check) { m_placeCheck = std::move(check); }

    // After it ended with Accepted: the fields as they stood on OK. The content is
    // decided by nodeFile(): empty for no note file, kNewNoteFile for a new empty one,
    // anything else the path of a file to import.
    QString nodeName() const { return m_strNodeName; }
    QString nodePath() const { return m_strNodePath; }
    QString nodeFile() const { return m_strNodeFile; }

    // The first content radio button that is on, in id order, or 0.
    int checkedRadioButton() const;

    // Enter and the "添加" button come here: validates, then ends with Accepted.
    void accept() override;

public slots:
    void OnOK();
    void OnBrowse();

private:
    void createControls();
    void DoDataExchange(bool saveAndValidate);

    QPushButton* m_btnBrowse = nullptr;
    QString m_strNodeName;
    QString m_strNodePath;
    QString m_strNodeFile;
    PlaceCheck m_placeCheck;

    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editPath = nullptr;
    QLineEdit* m_editFile = nullptr;
};
