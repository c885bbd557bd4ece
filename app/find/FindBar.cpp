/*
 * A dock for the window's bottom that takes a search query, lists the hits and passes the user's
 * wishes on as signals; it neither searches nor replaces by itself. A change of text, case or
 * scope emits queryChanged, and the query is read back through text(), matchCase() and scope().
 * The hits sit in m_results, the model behind the list, while the show functions only set the
 * status line. Double-click or Enter asks to go to a row, and the current row is also what a
 * single replace is asked for.
 */
#include "find/FindBar.h"

#include "CodePage.h"
#include "find/FindResults.h"
#include "links/NodeLinks.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// These texts are looked up when the function is called, not at load, so a translator installed
// before the bar is built is used. The context names the class, which puts them beside the ones
// from tr().
QString Title()
{
    return QCoreApplication::translate("FindBar", "查找");
}

QString Placeholder()
{
    return QCoreApplication::translate("FindBar", "查找内容");
}

QString MatchCase()
{
    return QCoreApplication::translate("FindBar", "区分大小写");
}

QString CopyLink()
{
    return QCoreApplication::translate("FindBar", "复制为链接");
}

QString CopyAllLinks()
{
    return QCoreApplication::translate("FindBar", "全部复制为链接");
}

QString Scope()
{
    return QCoreApplication::translate("FindBar", "搜索范围：");
}

QString Names()
{
    return QCoreApplication::translate("FindBar", "节点名称");
}

QString Notes()
{
    return QCoreApplication::translate("FindBar", "节点文件");
}

QString Both()
{
    return QCoreApplication::translate("FindBar", "两者");
}

QString Searching()
{
    return QCoreApplication::translate("FindBar", "正在查找…");
}

QString NothingFound()
{
    return QCoreApplication::translate("FindBar", "找不到匹配的节点。");
}

QString Found()
{
    return QCoreApplication::translate("FindBar", "%1 个节点，共 %2 处匹配");
}

// Starts with its own separator because showFound adds it after another sentence.
QString Unreadable()
{
    return QCoreApplication::translate("FindBar", "；%1 个节点文件无法读取");
}

QString NotInCodePage()
{
    return QCoreApplication::translate("FindBar",
                                       "查找内容中有代码页不能表示的字符，找不到任何内容。");
}

// The results the list has room for at least. Each is reckoned at two lines of text, so with a
// font height of 16 the minimum is 4 * 2 * 16 = 128 pixels.
constexpr int kShownRows = 4;

bool IsEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

FindBar::FindBar(QWidget* parent) : QDockWidget(Title(), parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::BottomDockWidgetArea);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    auto* query = new QHBoxLayout;
    m_text = new QLineEdit(content);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setPlaceholderText(Placeholder());
    m_matchCase = new QCheckBox(MatchCase(), content);
    m_matchCase->setObjectName(QStringLiteral("FindMatchCase"));
    m_names = new QRadioButton(Names(), content);
    m_names->setObjectName(QStringLiteral("FindScopeNames"));
    m_notes = new QRadioButton(Notes(), content);
    m_notes->setObjectName(QStringLiteral("FindScopeNotes"));
    m_both = new QRadioButton(Both(), content);
    m_both->setObjectName(QStringLiteral("FindScopeBoth"));
    // The three buttons share a parent, which makes them exclusive. The choice is set before any
    // signal is connected, so building the bar emits no queryChanged.
    m_both->setChecked(true);
    query->addWidget(m_text, 1);
    query->addWidget(m_matchCase);
    query->addSpacing(12);
    query->addWidget(new QLabel(Scope(), content));
    query->addWidget(m_names);
    query->addWidget(m_notes);
    query->addWidget(m_both);
    layout->addLayout(query);

    auto* replace = new QHBoxLayout;
    m_replacement = new QLineEdit(content);
    m_replacement->setObjectName(QStringLiteral("FindReplacement"));
    m_replacement->setPlaceholderText(tr("替换内容"));
    m_replace = new QPushButton(tr("替换"), content);
    m_replace->setObjectName(QStringLiteral("FindReplace"));
    m_replaceAll = new QPushButton(tr("全部替换"), content);
    m_replaceAll->setObjectName(QStringLiteral("FindReplaceAll"));
    // Enter in the bar's fields goes to a result, never to these.
    for (QPushButton* button : {m_replace, m_replaceAll})
        button->setAutoDefault(false);
    setReplaceEnabled(false);
    replace->addWidget(new QLabel(tr("替换为："), content));
    replace->addWidget(m_replacement, 1);
    replace->addWidget(m_replace);
    replace->addWidget(m_replaceAll);
    layout->addLayout(replace);

    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    layout->addWidget(m_status);

    m_results = new FindResults(this);
    m_list = new QListView(content);
    m_list->setObjectName(QStringLiteral("FindResultList"));
    m_list->setModel(m_results);
    // A view does not own its delegate, so the list is given as the parent that deletes it.
    m_list->setItemDelegate(new FindResultDelegate(m_list));
    m_list->setUniformItemSizes(true); // rows are never measured one by one
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAccessibleName(tr("查找结果"));
    // Room for a few results, so that the bar never opens as a sliver.
    m_list->setMinimumHeight(kShownRows * 2 * m_list->fontMetrics().height());
    layout->addWidget(m_list, 1);
    setWidget(content);
    NameForScreenReaders();

    connect(m_text, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::queryChanged);
    // A change of scope toggles two buttons, the one left and the one chosen. Only the chosen one
    // emits, so one change gives one queryChanged.
    for (QRadioButton* button : {m_names, m_notes, m_both})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                emit queryChanged();
        });
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { emit goRequested(index.row()); });
    // The row is -1 when no result is current, and the receiver has to allow for that.
    connect(m_replace, &QPushButton::clicked, this,
            [this] { emit replaceRequested(currentRow()); });
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    AddCopyAsLinks();
    m_text->installEventFilter(this);
    m_list->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::close);
}

QString FindBar::text() const
{
    return m_text->text();
}

QString FindBar::replacement() const
{
    return m_replacement->text();
}

void FindBar::setReplaceEnabled(bool enabled)
{
    m_replace->setEnabled(enabled);
    m_replaceAll->setEnabled(enabled);
}

bool FindBar::matchCase() const
{
    return m_matchCase->isChecked();
}

FindScope FindBar::scope() const
{
    if (m_names->isChecked())
        return FindScope::Names;
    return m_notes->isChecked() ? FindScope::Notes : FindScope::Both;
}

void FindBar::open()
{
    show();
    raise();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::showEvent(QShowEvent* event)
{
    // The clear button's picture is looked up in the icon themes, a few thousand file
    // checks where the user's own icon folder has no theme cache: paid when the bar is
    // first shown, not at every start.
    m_text->setClearButtonEnabled(true);
    QDockWidget::showEvent(event);
}

// Emits queryChanged through textChanged if there was text to clear.
void FindBar::clearText()
{
    m_text->clear();
}

// Sets a whole query from code. Signals are blocked while the fields change, so a new text, case
// and scope give one queryChanged at the end, sent even when nothing differs. The focus goes to
// the results, not to the text as in open().
void FindBar::ask(const QString& text, bool matchCase, FindScope scope)
{
    {
        const QSignalBlocker quietText(m_text);
        const QSignalBlocker quietCase(m_matchCase);
        const QSignalBlocker quietNames(m_names);
        const QSignalBlocker quietNotes(m_notes);
        const QSignalBlocker quietBoth(m_both);
        m_text->setText(text);
        m_matchCase->setChecked(matchCase);
        // A checked exclusive button ignores setChecked(false). Going from Names to Both, this
        // line does nothing and m_both's setChecked(true) clears Names, so exactly one is checked
        // in the end.
        m_names->setChecked(scope == FindScope::Names);
        m_notes->setChecked(scope == FindScope::Notes);
        m_both->setChecked(scope == FindScope::Both);
    }
    show();
    raise();
    m_list->setFocus(Qt::ShortcutFocusReason);
    emit queryChanged();
}

void FindBar::NameForScreenReaders()
{
    // The placeholder is gone once text is typed; the field keeps its name.
    m_text->setAccessibleName(tr("查找内容"));
    m_replacement->setAccessibleName(tr("替换内容"));
    // The scope label is tied to no button, so each button carries it as its description.
    const QString scope = tr("搜索范围");
    for (QRadioButton* button : {m_names, m_notes, m_both})
        button->setAccessibleDescription(scope);
    m_status->setAccessibleDescription(tr("查找的结果"));
}

void FindBar::AddCopyAsLinks()
{
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* chosen = new QAction(CopyLink(), m_list);
    chosen->setObjectName(QStringLiteral("FindCopyLink"));
    connect(chosen, &QAction::triggered, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            CopyAsLinks(row, row);
    });
    auto* all = new QAction(CopyAllLinks(), m_list);
    all->setObjectName(QStringLiteral("FindCopyAllLinks"));
    // With no results the range is 0 to -1, so nothing is copied.
    connect(all, &QAction::triggered, this, [this] { CopyAsLinks(0, m_results->rowCount() - 1); });
    m_list->addActions({chosen, all});
}

// Copies the rows first to last, both included, one link to a line. Rows whose path cannot be
// linked are left out together with their line break: of three rows with the middle one unfit, two
// lines result. If no row fits, the clipboard keeps what it had.
void FindBar::CopyAsLinks(int first, int last)
{
    std::string links;
    for (int row = first; row <= last; ++row) {
        const std::string& path = m_results->hit(row).fullPath;
        if (!CanLinkTo(path))
            continue;
        if (!links.empty())
            links += '\n';
        links += NodeLinkText(path);
    }
    if (!links.empty())
        QGuiApplication::clipboard()->setText(FromCodePage(links));
}

int FindBar::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FindBar::setCurrentRow(int row)
{
    const QModelIndex index = m_results->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

// Looks from the current row in steps of 1 or -1 for the next row that can be gone to, and stays
// put when there is none. With no current row (-1), Down starts at 0, while Up starts at -2 and
// ends at once. A step of 0 could loop without end.
void FindBar::MoveCurrentRow(int step)
{
    for (int row = currentRow() + step; row >= 0 && row < m_results->rowCount(); row += step) {
        if (m_results->goable(row)) {
            setCurrentRow(row);
            return;
        }
    }
}

void FindBar::showNothing()
{
    m_status->clear();
}

void FindBar::showSearching()
{
    m_status->setText(Searching());
}

void FindBar::showFound(const FindSummary& summary)
{
    // 3 nodes, 7 matches and 1 unreadable file give "3 个节点，共 7 处匹配；1 个节点文件无法读取". The unreadable
    // part is added even when nothing was found.
    QString text =
        summary.nodes == 0 ? NothingFound() : Found().arg(summary.nodes).arg(summary.matches);
    if (summary.unreadable != 0)
        text += Unreadable().arg(summary.unreadable);
    m_status->setText(text);
}

void FindBar::showNotInCodePage()
{
    m_status->setText(NotInCodePage());
}

void FindBar::showMessage(const QString& text)
{
    m_status->setText(text);
}

QString FindBar::status() const
{
    return m_status->text();
}

void FindBar::closeEvent(QCloseEvent* event)
{
    // The base class goes first, as only an accepted close is told of. A plain hide() sends no
    // close event, so closed() does not follow it.
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

// Sees the events of m_text and m_list before they do. Returning true keeps a key from the widget,
// so Enter in either only asks to go to the current row, with -1 when there is none.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDockWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (IsEnter(key)) {
        emit goRequested(currentRow());
        return true;
    }
    // Up and Down in the text field move through the results.
    if (watched == m_text && (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up)) {
        MoveCurrentRow(key.key() == Qt::Key_Down ? 1 : -1);
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}
