/*
 * Lets the user rename a node and choose what becomes of its note: a new one, an imported one,
 * none, or no change. The constructor builds the widgets and fills them from the string members.
 * OnOK checks the name, turns the chosen radio button into an action and copies the fields back
 * before accepting. OnNodeSet then reads the name, the action and the import file and does the
 * work; the node itself is not touched here.
 */
#include "NodeSet.h"

#include "AppMessage.h"
#include "DialogStyle.h"
#include "DialogUnits.h"
#include "Fonts.h"
#include "NodeFieldRules.h"
#include "Prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

// The radio buttons in the order they are scanned, which is not their order on screen.
constexpr std::array kActionRadioIds{CNodeSet::IdActionNew, CNodeSet::IdActionImport,
                                     CNodeSet::IdActionDetach};

} // namespace

CNodeSet::CNodeSet(Prompts& prompts, const QString& nodePath, const QString& nodeName,
                   QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_strNodeName(nodeName), m_strNodePath(nodePath)
{
    setWindowTitle(QStringLiteral("设置节点"));
    setFont(cjkFontInPoints(QStringLiteral("幼圆"), 11));
    applyDialogStyle(*this);
    createControls();
    DoDataExchange(false);
}

void CNodeSet::createControls()
{
    // Sizes and places are counted in units taken from the dialog's font, so the constructor has
    // to set the font first.
    const DialogUnits units(font());
    setFixedSize(units.toPixels(QSize(187, 132)));

    // Controls are made in the template's order; only the buttons and edits take Tab.
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    units.place(*ok, 42, 111, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNodeSet::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    units.place(*cancel, 92, 111, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &CNodeSet::reject);

    auto addLabel = [&](const QString& text, int x, int y, int width, int height) {
        auto* label = new QLabel(text, this);
        // Keeps Qt from guessing the format: a node position that looks like HTML is shown as it
        // is written.
        label->setTextFormat(Qt::PlainText);
        units.place(*label, x, y, width, height);
        return label;
    };
    auto addEdit = [&](int x, int y, int width, int height) {
        auto* edit = new QLineEdit(this);
        units.place(*edit, x, y, width, height);
        return edit;
    };
    auto addRadio = [&](const QString& text, int x, int y, int width, int height) {
        auto* radio = new QRadioButton(text, this);
        radio->setFocusPolicy(Qt::ClickFocus);
        units.place(*radio, x, y, width, height);
        return radio;
    };

    addLabel(QStringLiteral("节点位置:"), 14, 7, 40, 11);
    m_staticPath = addLabel(QString(), 52, 7, 122, 9);
    addLabel(QStringLiteral("节点名称:"), 14, 22, 37, 11);
    m_editName = addEdit(53, 19, 121, 14);
    QRadioButton* fresh = addRadio(QStringLiteral("新建"), 34, 64, 30, 8);
    QRadioButton* import = addRadio(QStringLiteral("导入"), 34, 75, 32, 11);

    auto* content = new QGroupBox(QStringLiteral("节点内容:"), this);
    units.place(*content, 14, 37, 160, 71);
    // Made after two of the radio buttons it frames: it must only draw, never take
    // their clicks.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_editImportFile = addEdit(41, 89, 102, 15);
    auto* browse = new QPushButton(QStringLiteral("浏览"), this);
    units.place(*browse, 146, 90, 25, 14);
    connect(browse, &QPushButton::clicked, this, &CNodeSet::OnBrowse);
    QRadioButton* detach = addRadio(QStringLiteral("删除"), 34, 51, 26, 8);

    // The radio button methods ask control() for the action ids and cast the result to
    // QRadioButton, so these ids must stay paired with radio buttons.
    m_controls = {{IdOk, ok},
                  {IdCancel, cancel},
                  {IdNodePath, m_staticPath},
                  {IdNodeName, m_editName},
                  {IdActionNew, fresh},
                  {IdActionImport, import},
                  {IdImportFile, m_editImportFile},
                  {IdBrowse, browse},
                  {IdActionDetach, detach}};
    ok->setFocus();
}

// The position goes through a label the user cannot edit. The import file is copied back whatever
// the action is; ReplaceNote uses it only for ActionImport.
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

// Sets member and field together, because OnOK reads the field again and would overwrite a name
// put only into the member.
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
    for (int radioId : kActionRadioIds) {
        auto* radio = static_cast<QRadioButton*>(control(radioId));
        // An exclusive group cannot be cleared by unchecking its checked button.
        radio->setAutoExclusive(false);
        radio->setChecked(radioId == id);
        radio->setAutoExclusive(true);
    }
}

int CNodeSet::checkedRadioButton() const
{
    for (int radioId : kActionRadioIds) {
        if (static_cast<QRadioButton*>(control(radioId))->isChecked())
            return radioId;
    }
    return 0;
}

// Leads a direct accept() through OnOK, so that this way of closing also checks the name and sets
// m_nAction.
void CNodeSet::accept()
{
    OnOK();
}

// Each way through the switch that reaches QDialog::accept() sets m_nAction, so no value from an
// earlier, refused attempt is left in it. The name is not trimmed: OnNodeSet keeps the node's
// original bytes when the text equals the one shown.
void CNodeSet::OnOK()
{
    m_strNodeName = m_editName->text();
    if (m_strNodeName.isEmpty()) {
        complain(QStringLiteral("请完成节点内容!"));
        return;
    }
    if (!fitsIndexField(m_strNodeName)) {
        complain(kNameHoldsSeparator);
        return;
    }

    switch (checkedRadioButton()) {
    case IdActionNew:
        m_nAction = ActionNewNote;
        break;
    case IdActionImport:
        m_strImportFile = m_editImportFile->text();
        // Only an empty field is refused here; whether the file can be imported shows later, in
        // ReplaceNote.
        if (m_strImportFile.isEmpty()) {
            complain(QStringLiteral("请选择你要导入的文件!"));
            return;
        }
        m_nAction = ActionImport;
        break;
    case IdActionDetach:
        m_nAction = ActionDetach;
        break;
    default:
        // No button is on, which is how the dialog opens. With notes.txt in the import field but
        // no button clicked, the node is only renamed and the file is ignored.
        m_nAction = ActionRenameOnly;
        break;
    }

    DoDataExchange(true);
    QDialog::accept();
}

// Does not switch the import button on: the user still has to click it for the picked file to be
// used.
void CNodeSet::OnBrowse()
{
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("txt");
    request.owner = this;
    const std::optional<QString> path = m_prompts.openFileName(request);
    if (path)
        setImportFile(*path);
}

void CNodeSet::complain(const QString& text)
{
    showPlainMessage(m_prompts, text, this);
}
