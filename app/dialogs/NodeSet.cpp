/*
 * Gathers a new name for a node and one choice about its note, and hands both back once OK passes
 * the checks. The controls are built first, then filled from the path and name given to the
 * constructor; the path is a label, so the user cannot edit it. OnOK() tests the name, the import
 * file and the caller's name check in turn, and returns at the first refusal. The choice comes
 * back as an Action apart from the file text, so importFile() matters only when action() is
 * ActionImport.
 */
#include "dialogs/NodeSet.h"

#include "dialogs/NodeFieldRules.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

// The radio buttons in the order they are scanned, which is not their order on screen.
constexpr std::array<int, 3> kActionRadioIds{CNodeSet::IdActionNew, CNodeSet::IdActionImport,
                                             CNodeSet::IdActionDetach};

QString NameRefusedCaption()
{
    return QCoreApplication::translate("NodeSet", "改名失败");
}

} // namespace

CNodeSet::CNodeSet(Prompts& prompts, const QString& nodePath, const QString& nodeName,
                   QWidget* parent)
    : TemplateDialog(prompts, QCoreApplication::translate("NodeSet", "设置节点"), parent),
      m_strNodeName(nodeName), m_strNodePath(nodePath)
{
    createControls();
    DoDataExchange(false);
}

void CNodeSet::createControls()
{
    setTemplateSize(187, 132);

    // Controls are made in the template's order.
    QPushButton* ok = addButton(QCoreApplication::translate("NodeSet", "确定"), 42, 111, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNodeSet::OnOK);
    QPushButton* cancel =
        addButton(QCoreApplication::translate("NodeSet", "取消"), 92, 111, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &CNodeSet::reject);

    addLabel(QCoreApplication::translate("NodeSet", "节点位置:"), 14, 7, 40, 11);
    m_staticPath = addLabel(QString(), 52, 7, 122, 9);
    addLabel(QCoreApplication::translate("NodeSet", "节点名称:"), 14, 22, 37, 11);
    m_editName = addEdit(53, 19, 121, 14);
    QRadioButton* fresh = addRadio(QCoreApplication::translate("NodeSet", "新建"), 34, 64, 30, 8);
    QRadioButton* import = addRadio(QCoreApplication::translate("NodeSet", "导入"), 34, 75, 32, 11);
    // Made after two of the radio buttons it frames.
    addGroupFrame(QCoreApplication::translate("NodeSet", "节点内容:"), 14, 37, 160, 71);

    m_editImportFile = addEdit(41, 89, 102, 15);
    QPushButton* browse =
        addButton(QCoreApplication::translate("NodeSet", "浏览"), 146, 90, 25, 14);
    connect(browse, &QPushButton::clicked, this, &CNodeSet::OnBrowse);
    // Made last but highest on screen: its row at 51 lies above those at 64 and 75, hence the tab
    // order set by hand below.
    QRadioButton* detach = addRadio(QCoreApplication::translate("NodeSet", "删除"), 34, 51, 26, 8);

    setControls({{IdOk, ok},
                 {IdCancel, cancel},
                 {IdNodePath, m_staticPath},
                 {IdNodeName, m_editName},
                 {IdActionNew, fresh},
                 {IdActionImport, import},
                 {IdImportFile, m_editImportFile},
                 {IdBrowse, browse},
                 {IdActionDetach, detach}});
    labelFieldsInTemplateOrder();
    // This edit has no label of its own, just the import button above it, so its accessible name
    // is given here.
    m_editImportFile->setAccessibleName(tr("要导入的文件"));
    // Tab goes through the fields as they stand on screen, the radio buttons top to bottom,
    // though the template made the first of them last; the OK button keeps the focus.
    QWidget::setTabOrder(m_editName, detach);
    // Each call puts its second widget right after its first, so the chain grows link by link and
    // the calls must stay in this order.
    QWidget::setTabOrder(detach, fresh);
    QWidget::setTabOrder(fresh, import);
    QWidget::setTabOrder(import, m_editImportFile);
    ok->setFocus();
}

void CNodeSet::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_strImportFile = m_editImportFile->text();
        m_strNodeName = m_editName->text();
        m_strNodePath = m_staticPath->text();
    } else {
        m_editImportFile->setText(m_strImportFile);
        m_editName->setText(m_strNodeName);
        m_staticPath->setText(m_strNodePath);
    }
}

void CNodeSet::setNodeName(const QString& name)
{
    m_strNodeName = name;
    m_editName->setText(name);
}

void CNodeSet::setImportFile(const QString& file)
{
    m_strImportFile = file;
    m_editImportFile->setText(file);
}

void CNodeSet::checkRadioButton(int id)
{
    checkRadioAmong(kActionRadioIds, id);
}

int CNodeSet::checkedRadioButton() const
{
    return firstCheckedAmong(kActionRadioIds);
}

// Brings accept() to the same checks as the OK button; OnOK() calls QDialog::accept() by its
// qualified name so as not to land here again.
void CNodeSet::accept()
{
    OnOK();
}

void CNodeSet::OnOK()
{
    m_strNodeName = m_editName->text();
    if (const std::optional<QString> refusal = nameRefusal(m_strNodeName)) {
        complain(*refusal);
        return;
    }

    const int action = checkedRadioButton();
    if (action == IdActionImport) {
        m_strImportFile = m_editImportFile->text();
        if (m_strImportFile.isEmpty()) {
            complain(QCoreApplication::translate("NodeSet", "请选择你要导入的文件!"));
            return;
        }
    }
    // Runs even when the name was not changed, so the check has to let the node's present name
    // pass if its note alone is to be changed.
    if (m_nameCheck) {
        if (const std::optional<QString> refusal = m_nameCheck(m_strNodeName)) {
            complain(*refusal, NameRefusedCaption());
            return;
        }
    }

    // Set once no refusal can follow. Radio ids become Action values: 1010 gives ActionDetach, 3,
    // while 0, no button on, falls to the default and gives ActionRenameOnly, 4.
    switch (action) {
    case IdActionNew:
        m_nAction = ActionNewNote;
        break;
    case IdActionImport:
        m_nAction = ActionImport;
        break;
    case IdActionDetach:
        m_nAction = ActionDetach;
        break;
    default:
        m_nAction = ActionRenameOnly;
        break;
    }

    DoDataExchange(true);
    QDialog::accept();
}

// The import button is not switched on here: a path picked while another button is on fills the
// field, but action() will not be ActionImport.
void CNodeSet::OnBrowse()
{
    if (const std::optional<QString> path = browseForNoteFile())
        setImportFile(*path);
}
