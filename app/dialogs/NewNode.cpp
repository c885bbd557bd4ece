/*
 * Collects a new node's name, position and content, and ends with Accepted once they pass the
 * checks. The constructor builds the controls and fills them through DoDataExchange(false); the
 * setters change member and field together. OK and accept() both lead to OnOK(), which checks
 * name, position, import file and place in that order and stops at the first refusal. On success
 * the radio choice is folded into the text of the file field, and DoDataExchange(true) copies the
 * fields to the members that callers read.
 */
#include "dialogs/NewNode.h"

#include "dialogs/NodeFieldRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

// The content radio buttons in the order they are scanned; the browse button's id lies
// between them and is never on.
constexpr std::array<int, 3> kContentRadioIds{CNewNode::IdContentNone, CNewNode::IdContentNew,
                                              CNewNode::IdContentImport};

// Looked up at each call rather than kept in a constant, so that the translation installed at that
// moment applies.
QString PlaceRefusedCaption()
{
    return QCoreApplication::translate("NewNode", "新建失败");
}

} // namespace

CNewNode::CNewNode(Prompts& prompts, const QString& offeredPath, QWidget* parent)
    : TemplateDialog(prompts, QCoreApplication::translate("NewNode", "新建节点"), parent),
      m_strNodePath(offeredPath)
{
    createControls();
    DoDataExchange(false);
}

void CNewNode::createControls()
{
    setTemplateSize(187, 167);

    // Controls are made in the template's order, which is also their tab order: from the
    // OK button round through the fields in reading order.
    QPushButton* ok = addButton(QCoreApplication::translate("NewNode", "添加"), 45, 148, 30, 12);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNewNode::OnOK);
    QPushButton* cancel =
        addButton(QCoreApplication::translate("NewNode", "取消"), 89, 148, 33, 12);
    connect(cancel, &QPushButton::clicked, this, &CNewNode::reject);

    addLabel(QCoreApplication::translate("NewNode", "节点名"), 22, 17, 27, 10);
    m_editName = addEdit(49, 16, 116, 12);
    addLabel(QCoreApplication::translate("NewNode", "位  置"), 22, 38, 27, 11);
    m_editPath = addEdit(49, 37, 116, 12);

    addGroupFrame(QCoreApplication::translate("NewNode", "节点内容"), 27, 59, 136, 82);

    // The radio buttons are just their circles; the labels beside them carry the texts.
    auto addCircle = [&](int y, const QString& labelText) {
        QRadioButton* radio = addRadio(QString(), 38, y, 8, 8);
        radio->setAccessibleName(labelText);
        return radio;
    };
    QRadioButton* none = addCircle(73, QCoreApplication::translate("NewNode", "无"));
    QRadioButton* fresh = addCircle(90, QCoreApplication::translate("NewNode", "新建"));
    QRadioButton* import = addCircle(108, QCoreApplication::translate("NewNode", "从文件导入"));
    addLabel(QCoreApplication::translate("NewNode", "无"), 49, 72, 32, 12);
    addLabel(QCoreApplication::translate("NewNode", "新建"), 49, 89, 31, 11);
    addLabel(QCoreApplication::translate("NewNode", "从文件导入"), 49, 107, 53, 11);

    addLabel(QCoreApplication::translate("NewNode", "文件"), 43, 123, 16, 13);
    m_editFile = addEdit(60, 122, 73, 12);
    m_btnBrowse = addButton(QCoreApplication::translate("NewNode", "浏览"), 137, 121, 24, 12);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CNewNode::OnBrowse);

    setControls({{IdOk, ok},
                 {IdCancel, cancel},
                 {IdNodeName, m_editName},
                 {IdNodePath, m_editPath},
                 {IdContentNone, none},
                 {IdContentNew, fresh},
                 {IdBrowse, m_btnBrowse},
                 {IdContentImport, import},
                 {IdNodeFile, m_editFile}});
    labelFieldsInTemplateOrder();
    ok->setFocus();
}

// True reads all three fields into the members; false overwrites the fields from the members,
// typed text included.
void CNewNode::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_strNodeName = m_editName->text();
        m_strNodePath = m_editPath->text();
        m_strNodeFile = m_editFile->text();
    } else {
        m_editName->setText(m_strNodeName);
        m_editPath->setText(m_strNodePath);
        m_editFile->setText(m_strNodeFile);
    }
}

void CNewNode::setNodeName(const QString& name)
{
    m_strNodeName = name;
    m_editName->setText(name);
}

void CNewNode::setNodePath(const QString& path)
{
    m_strNodePath = path;
    m_editPath->setText(path);
}

void CNewNode::setNodeFile(const QString& file)
{
    m_strNodeFile = file;
    m_editFile->setText(file);
}

void CNewNode::checkRadioButton(int id)
{
    checkRadioAmong(kContentRadioIds, id);
}

int CNewNode::checkedRadioButton() const
{
    return firstCheckedAmong(kContentRadioIds);
}

// OnOK() must end with the qualified QDialog::accept(): a plain accept() there would come back
// here and recurse without end.
void CNewNode::accept()
{
    OnOK();
}

void CNewNode::OnOK()
{
    m_strNodeName = m_editName->text();
    if (const std::optional<QString> refusal = nameRefusal(m_strNodeName)) {
        complain(*refusal);
        return;
    }
    // The field is tested directly, and m_strNodePath keeps its earlier value until every check
    // has passed. An empty position gets by this test.
    if (!fitsIndexField(m_editPath->text())) {
        complain(PathHoldsSeparator());
        return;
    }

    const int content = checkedRadioButton();
    if (content == IdContentImport) {
        m_strNodeFile = m_editFile->text();
        if (m_strNodeFile.isEmpty()) {
            complain(QCoreApplication::translate("NewNode", "请选择你要导入的文件!"));
            return;
        }
    }
    // Asked last, so that the check is given a name and a position free of separators. With no
    // check set, the step is skipped.
    if (m_placeCheck) {
        if (const std::optional<QString> refusal =
                m_placeCheck(m_strNodeName, m_editPath->text())) {
            complain(*refusal, PlaceRefusedCaption());
            return;
        }
    }

    // Nothing chosen, or an import: the file field decides as it stands.
    if (content == IdContentNone)
        m_editFile->clear();
    else if (content == IdContentNew)
        m_editFile->setText(kNewNoteFile);

    // Has to follow the rewriting of the field. With IdContentNew on and "a.txt" left in the
    // field, the text first becomes "new", and that is what nodeFile() returns; read earlier, the
    // leftover path would ask for an import.
    DoDataExchange(true);
    QDialog::accept();
}

// Without a chosen file the field keeps its text. No radio button is switched here, so with
// IdContentNone or IdContentNew on, OnOK() still overwrites the path picked.
void CNewNode::OnBrowse()
{
    if (const std::optional<QString> path = browseForNoteFile())
        setNodeFile(*path);
}
