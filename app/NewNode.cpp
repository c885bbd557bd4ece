/*
 * Asks for a new node's name, its position and the source of its note, and checks the answers
 * before closing. The constructor builds the widgets and fills them from the string members; OnOK
 * goes the other way, copying the fields back just before the dialog is accepted. The content
 * buttons give no result of their own: the choice is folded into the file string, which OnNodeNew
 * reads afterwards. A refused field brings a message and the dialog stays open.
 */
#include "NewNode.h"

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

// The content radio buttons in the order they are scanned; the browse button's id lies
// between them and is never on.
constexpr std::array kContentRadioIds{CNewNode::IdContentNone, CNewNode::IdContentNew,
                                      CNewNode::IdContentImport};

} // namespace

// The font is set before createControls, which sizes everything from font(), and the controls must
// exist before DoDataExchange(false) writes the offered position into its field.
CNewNode::CNewNode(Prompts& prompts, const QString& offeredPath, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_strNodePath(offeredPath)
{
    setWindowTitle(QStringLiteral("新建节点"));
    setFont(cjkFontInPoints(QStringLiteral("幼圆"), 11));
    applyDialogStyle(*this);
    createControls();
    DoDataExchange(false);
}

void CNewNode::createControls()
{
    const DialogUnits units(font());
    setFixedSize(units.toPixels(QSize(187, 167)));

    // Controls are made in the template's order, which is also their tab order.
    auto* ok = new QPushButton(QStringLiteral("添加"), this);
    units.place(*ok, 45, 148, 30, 12);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNewNode::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    units.place(*cancel, 89, 148, 33, 12);
    connect(cancel, &QPushButton::clicked, this, &CNewNode::reject);

    auto addLabel = [&](const QString& text, int x, int y, int width, int height) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        units.place(*label, x, y, width, height);
        return label;
    };
    auto addEdit = [&](int x, int y, int width, int height) {
        auto* edit = new QLineEdit(this);
        units.place(*edit, x, y, width, height);
        return edit;
    };

    addLabel(QStringLiteral("节点名"), 22, 17, 27, 10);
    m_editName = addEdit(49, 16, 116, 12);
    addLabel(QStringLiteral("位  置"), 22, 38, 27, 11);
    m_editPath = addEdit(49, 37, 116, 12);

    auto* content = new QGroupBox(QStringLiteral("节点内容"), this);
    units.place(*content, 27, 59, 136, 82);
    // Like a group frame on the old dialogs, it only draws; clicks reach what lies inside.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The radio buttons are just their circles; the labels beside them carry the texts.
    // They are reached by clicking, not by Tab.
    auto addRadio = [&](int y, const QString& labelText) {
        // The buttons are children of the dialog, not of the group box. Qt's automatic exclusivity
        // works among siblings, so a button given another parent would no longer switch the others
        // off.
        auto* radio = new QRadioButton(this);
        radio->setAccessibleName(labelText);
        radio->setFocusPolicy(Qt::ClickFocus);
        units.place(*radio, 38, y, 8, 8);
        return radio;
    };
    QRadioButton* none = addRadio(73, QStringLiteral("无"));
    QRadioButton* fresh = addRadio(90, QStringLiteral("新建"));
    QRadioButton* import = addRadio(108, QStringLiteral("从文件导入"));
    addLabel(QStringLiteral("无"), 49, 72, 32, 12);
    addLabel(QStringLiteral("新建"), 49, 89, 31, 11);
    addLabel(QStringLiteral("从文件导入"), 49, 107, 53, 11);

    addLabel(QStringLiteral("文件"), 43, 123, 16, 13);
    m_editFile = addEdit(60, 122, 73, 12);
    m_btnBrowse = new QPushButton(QStringLiteral("浏览"), this);
    units.place(*m_btnBrowse, 137, 121, 24, 12);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CNewNode::OnBrowse);

    m_controls = {{IdOk, ok},
                  {IdCancel, cancel},
                  {IdNodeName, m_editName},
                  {IdNodePath, m_editPath},
                  {IdContentNone, none},
                  {IdContentNew, fresh},
                  {IdBrowse, m_btnBrowse},
                  {IdContentImport, import},
                  {IdNodeFile, m_editFile}};
    ok->setFocus();
}

// True copies the fields into the strings, false the strings into the fields, with no checks.
// Texts are not trimmed: OnNodeNew compares the position with the one it offered and keeps the
// original bytes when they are equal.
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

// An id that is none of the three matches no button and so leaves them all off.
void CNewNode::checkRadioButton(int id)
{
    for (int radioId : kContentRadioIds) {
        auto* radio = static_cast<QRadioButton*>(control(radioId));
        // An exclusive group cannot be cleared by unchecking its checked button.
        radio->setAutoExclusive(false);
        radio->setChecked(radioId == id);
        radio->setAutoExclusive(true);
    }
}

int CNewNode::checkedRadioButton() const
{
    for (int radioId : kContentRadioIds) {
        if (static_cast<QRadioButton*>(control(radioId))->isChecked())
            return radioId;
    }
    return 0;
}

// Sends a direct accept() through the same checks as the button. OnOK must therefore end with the
// qualified QDialog::accept(); an unqualified call would come back here without end.
void CNewNode::accept()
{
    OnOK();
}

// Stops at the first refusal. The name member is taken over before the checks, so it can hold a
// refused text after a cancel; the results count only once the dialog was accepted.
void CNewNode::OnOK()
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
    if (!fitsIndexField(m_editPath->text())) {
        complain(kPathHoldsSeparator);
        return;
    }

    switch (checkedRadioButton()) {
    case IdContentNone:
        // An empty file string means a node without a note. Clearing also drops a path browsed
        // earlier, which would otherwise be imported.
        m_editFile->clear();
        break;
    case IdContentNew:
        // Asks for an empty note: OnNodeNew compares the file string with kNewNoteFile and takes
        // any other non-empty text as a path to import.
        m_editFile->setText(kNewNoteFile);
        break;
    case IdContentImport:
        m_strNodeFile = m_editFile->text();
        if (m_strNodeFile.isEmpty()) {
            complain(QStringLiteral("请选择你要导入的文件!"));
            return;
        }
        break;
    default:
        // Nothing chosen: the file field decides as it stands.
        break;
    }

    DoDataExchange(true);
    QDialog::accept();
}

// Fills the file field but leaves the content buttons alone. If notes.txt is picked while 新建 is
// on, OnOK overwrites it; with no button on, it is imported. Without a pick the field keeps its
// text.
void CNewNode::OnBrowse()
{
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("txt");
    request.owner = this;
    const std::optional<QString> path = m_prompts.openFileName(request);
    if (path)
        setNodeFile(*path);
}

void CNewNode::complain(const QString& text)
{
    showPlainMessage(m_prompts, text, this);
}
