/*
 * Builds the menus, the toolbar slots and the key table as plain data, tied together by command
 * ids alone. The menu and toolbar functions make a fresh value at each call, because their texts
 * are translated at that moment; the key table holds no text, so it is built once and shared.
 * ShortcutsOf filters that table for one command. Key names inside menu texts bind nothing, so a
 * changed key has to be changed both in the text and in the table. MainToolbar registers the
 * picture bundle before it hands out paths into it.
 */
#include "CommandLayout.h"

#include "Resource.h"

#include <QCoreApplication>

namespace {

// Relies on two defaults agreeing: a MenuItem starts with id 0, and ID_SEPARATOR is 0. Changing
// either one alone would turn these entries into textless commands.
MenuItem Separator()
{
    return MenuItem{};
}

} // namespace

// The pictures live in a static library, whose bundle is registered only when named.
// (Outside any namespace, as the registration function is declared where it is used.)
static void RegisterToolbarPictures()
{
    // A local static is initialised once, on the first call, even when threads race to it; later
    // calls skip the lambda. The lambda is there to turn a statement into an expression that can
    // initialise a variable.
    static const bool registered = [] {
        // The argument is the base name of the resource collection, not a path. Renaming the
        // collection without changing it here breaks the link.
        Q_INIT_RESOURCE(toolbar);
        return true;
    }();
    // The variable matters only for the side effect of its initialiser and is not read again,
    // which would otherwise draw a compiler warning.
    Q_UNUSED(registered);
}

// A menu already built keeps its old texts after a change of language, so the caller has to ask
// again. Where no translation is found, translate gives back its source text, so the Chinese
// literals double as the fallback. The context "CommandLayout" and the literal together form the
// lookup key: rewording a literal, even its "&" letter or key hint, loses its translations until
// they are updated too.
std::vector<PopupMenu> MainMenu()
{
    // Entries are filled by position: id, text, grayed, hidden. ID_FILE_MRU_FILE1 with a single
    // true is therefore grayed but visible, while the three slots after it, with two, are also
    // hidden and have no text yet. The language entry names its fields instead, so that it can set
    // the submenu and leave both flags false. Reordering the fields of MenuItem would silently
    // swap the flags.
    return {
        {QCoreApplication::translate("CommandLayout", "树(&T)"),
         {
             {ID_FILE_NEW, QCoreApplication::translate("CommandLayout", "新建(&N)\tCtrl+N")},
             {ID_FILE_OPEN, QCoreApplication::translate("CommandLayout", "打开(&O)...\tCtrl+O")},
             {ID_FILE_SAVE, QCoreApplication::translate("CommandLayout", "保存(&S)\tCtrl+S")},
             {ID_FILE_SAVE_AS, QCoreApplication::translate("CommandLayout", "另存为(&A)...")},
             {ID_FILE_EXPORT, QCoreApplication::translate("CommandLayout", "导出(&E)...")},
             {ID_FILE_HISTORY, QCoreApplication::translate("CommandLayout", "历史版本(&V)...")},
             Separator(),
             {ID_FILE_MRU_FILE1, QCoreApplication::translate("CommandLayout", "最近树"), true},
             {ID_FILE_MRU_FILE2, {}, true, true},
             {ID_FILE_MRU_FILE3, {}, true, true},
             {ID_FILE_MRU_FILE4, {}, true, true},
             Separator(),
             {ID_APP_EXIT, QCoreApplication::translate("CommandLayout", "退出(&X)")},
             Separator(),
             {ID_FILE_MERGE_COPIES,
              QCoreApplication::translate("CommandLayout", "合并冲突副本(&M)...")},
         }},
        {QCoreApplication::translate("CommandLayout", "节点(&N)"),
         {
             {ID_NODE_NEW, QCoreApplication::translate("CommandLayout", "新建(&W)")},
             {ID_NODE_SET, QCoreApplication::translate("CommandLayout", "更改(&M)")},
             {ID_NODE_SAVE, QCoreApplication::translate("CommandLayout", "保存(S)")},
             {ID_NODE_DELETE, QCoreApplication::translate("CommandLayout", "删除(&D)")},
             Separator(),
             {ID_NODE_MOVE_UP, QCoreApplication::translate("CommandLayout", "上移(&U)\tAlt+Up")},
             {ID_NODE_MOVE_DOWN,
              QCoreApplication::translate("CommandLayout", "下移(&O)\tAlt+Down")},
             {ID_NODE_DEMOTE, QCoreApplication::translate("CommandLayout", "降级(&R)\tAlt+Right")},
             {ID_NODE_PROMOTE, QCoreApplication::translate("CommandLayout", "升级(&L)\tAlt+Left")},
             Separator(),
             {ID_NODE_HIDDEN, QCoreApplication::translate("CommandLayout", "隐藏的节点(&H)...")},
             {ID_NODE_HISTORY, QCoreApplication::translate("CommandLayout", "历史版本(&V)...")},
             Separator(),
             {ID_NODE_COPY_LINK, QCoreApplication::translate("CommandLayout", "复制链接(&K)")},
             {ID_NODE_BACKLINKS, QCoreApplication::translate("CommandLayout", "反向链接(&B)...")},
             Separator(),
             {ID_NODE_SORT_BY_NAME,
              QCoreApplication::translate("CommandLayout", "按名称排序子节点(&P)")},
             {ID_NODE_SORT_BY_CODE,
              QCoreApplication::translate("CommandLayout", "按编码排序子节点(&E)")},
         }},
        {QCoreApplication::translate("CommandLayout", "编辑(&E)"),
         {
             {ID_EDIT_UNDO, QCoreApplication::translate("CommandLayout", "撤消(&U)\tCtrl+Z")},
             Separator(),
             {ID_EDIT_CUT, QCoreApplication::translate("CommandLayout", "剪切(&T)\tCtrl+X")},
             {ID_EDIT_COPY, QCoreApplication::translate("CommandLayout", "复制(&C)\tCtrl+C")},
             {ID_EDIT_PASTE, QCoreApplication::translate("CommandLayout", "粘贴(&P)\tCtrl+V")},
             Separator(),
             {ID_EDIT_REDO, QCoreApplication::translate("CommandLayout", "重做(&R)\tCtrl+Y")},
             Separator(),
             {ID_EDIT_FIND, QCoreApplication::translate("CommandLayout", "查找(&F)...\tCtrl+F")},
             Separator(),
             {ID_EDIT_INSERT_PICTURE,
              QCoreApplication::translate("CommandLayout", "插入图片(&I)...")},
         }},
        {QCoreApplication::translate("CommandLayout", "查看(&V)"),
         {
             {ID_VIEW_FONT, QCoreApplication::translate("CommandLayout", "字体(&F)")},
             {ID_VIEW_TOOLBAR, QCoreApplication::translate("CommandLayout", "工具栏(&T)")},
             {ID_VIEW_STATUS_BAR, QCoreApplication::translate("CommandLayout", "状态栏(&S)")},
             Separator(),
             {ID_VIEW_AUTOSAVE, QCoreApplication::translate("CommandLayout", "自动保存(&A)")},
             Separator(),
             {ID_VIEW_PREVIEW,
              QCoreApplication::translate("CommandLayout", "预览(&P)\tCtrl+Shift+P")},
             {ID_VIEW_MARKDOWN, QCoreApplication::translate("CommandLayout", "Markdown(&M)")},
             Separator(),
             {ID_VIEW_RESTORE_PLACE,
              QCoreApplication::translate("CommandLayout", "恢复上次位置(&R)")},
             Separator(),
             {ID_GO_BACK, QCoreApplication::translate("CommandLayout", "后退(&B)\tAlt+[")},
             {ID_GO_FORWARD, QCoreApplication::translate("CommandLayout", "前进(&G)\tAlt+]")},
             Separator(),
             {.id = ID_VIEW_LANGUAGE,
              .text = QCoreApplication::translate("CommandLayout", "语言(&L)"),
              .submenu =
                  {
                      {ID_VIEW_LANGUAGE_SYSTEM,
                       QCoreApplication::translate("CommandLayout", "跟随系统(&S)")},
                      // Each language by its own name, so that a reader of it finds it in any.
                      {ID_VIEW_LANGUAGE_CHINESE, QStringLiteral("中文(&C)")},
                      {ID_VIEW_LANGUAGE_ENGLISH, QStringLiteral("English(&E)")},
                  }},
         }},
        {QCoreApplication::translate("CommandLayout", "帮助(&H)"),
         {
             {ID_APP_ABOUT, QCoreApplication::translate("CommandLayout", "关于(&A)...")},
         }},
    };
}

// Offers eight commands of the node menu under the same ids but with texts of its own, without
// underlined letters or key hints. ID_NODE_SET, for one, reads differently in the two places, so a
// text cannot serve to identify a command.
PopupMenu NodeContextMenu()
{
    // The title stays out of translation, unlike the items below it.
    return {QStringLiteral("_POPUP_"),
            {
                {ID_NODE_NEW, QCoreApplication::translate("CommandLayout", "新建节点")},
                {ID_NODE_SET, QCoreApplication::translate("CommandLayout", "设置节点")},
                {ID_NODE_DELETE, QCoreApplication::translate("CommandLayout", "删除节点")},
                Separator(),
                {ID_NODE_MOVE_UP, QCoreApplication::translate("CommandLayout", "上移")},
                {ID_NODE_MOVE_DOWN, QCoreApplication::translate("CommandLayout", "下移")},
                {ID_NODE_DEMOTE, QCoreApplication::translate("CommandLayout", "降级")},
                {ID_NODE_PROMOTE, QCoreApplication::translate("CommandLayout", "升级")},
                Separator(),
                {ID_NODE_HIDDEN, QCoreApplication::translate("CommandLayout", "隐藏的节点...")},
            }};
}

// Labels are translated, picture paths are not. An empty pair of braces gives a slot with id 0,
// the gap between groups; the three gaps split the buttons into groups of three, three, one and
// one.
std::vector<ToolbarSlot> MainToolbar()
{
    // Must come before any picture is loaded: a path starting with ":/toolbar/" finds nothing
    // until the bundle is registered. Repeated calls cost nothing more than a check.
    RegisterToolbarPictures();
    return {
        {ID_FILE_NEW, QCoreApplication::translate("CommandLayout", "新建树"),
         QStringLiteral(":/toolbar/new-tree.svg")},
        {ID_FILE_OPEN, QCoreApplication::translate("CommandLayout", "打开树"),
         QStringLiteral(":/toolbar/open-tree.svg")},
        {ID_FILE_SAVE, QCoreApplication::translate("CommandLayout", "保存树"),
         QStringLiteral(":/toolbar/save-tree.svg")},
        {},
        {ID_NODE_SAVE, QCoreApplication::translate("CommandLayout", "保存点"),
         QStringLiteral(":/toolbar/save-node.svg")},
        {ID_EDIT_CUT, QCoreApplication::translate("CommandLayout", "剪切"),
         QStringLiteral(":/toolbar/cut.svg")},
        {ID_EDIT_COPY, QCoreApplication::translate("CommandLayout", "复制"),
         QStringLiteral(":/toolbar/copy.svg")},
        {},
        {ID_APP_ABOUT, QCoreApplication::translate("CommandLayout", "关于"),
         QStringLiteral(":/toolbar/about.svg")},
        {},
        {ID_APP_EXIT, QCoreApplication::translate("CommandLayout", "退出"),
         QStringLiteral(":/toolbar/exit.svg")},
    };
}

// The reference stays valid for the rest of the run, so callers may keep it. Some commands here,
// such as ID_NEXT_PANE, ID_FIND_NEXT and ID_FILE_PRINT, are in none of the menus above, so
// building actions from the menus alone would miss their keys.
const std::vector<Accelerator>& Accelerators()
{
    // Each key appears once. Keep it so: when two active shortcuts share a key, Qt reports it as
    // ambiguous and triggers neither action as usual. A command may have several rows, as undo,
    // cut, copy and paste do. Alt+Left and Alt+Right belong to promoting and demoting a node, so
    // going back and forward use Alt with the brackets, besides the dedicated Back and Forward
    // keys.
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
        {QKeySequence(Qt::Key_F3), ID_FIND_NEXT},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), ID_FIND_PREV},
        {QKeySequence(Qt::ALT | Qt::Key_Up), ID_NODE_MOVE_UP},
        {QKeySequence(Qt::ALT | Qt::Key_Down), ID_NODE_MOVE_DOWN},
        {QKeySequence(Qt::ALT | Qt::Key_Right), ID_NODE_DEMOTE},
        {QKeySequence(Qt::ALT | Qt::Key_Left), ID_NODE_PROMOTE},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), ID_VIEW_PREVIEW},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), ID_NODE_SAVE},
        {QKeySequence(Qt::ALT | Qt::Key_BracketLeft), ID_GO_BACK},
        {QKeySequence(Qt::Key_Back), ID_GO_BACK},
        {QKeySequence(Qt::ALT | Qt::Key_BracketRight), ID_GO_FORWARD},
        {QKeySequence(Qt::Key_Forward), ID_GO_FORWARD},
    };
    return table;
}

// Row order carries through to the result, and QAction::setShortcuts takes the first key of a list
// as the primary one, so moving rows can change which key is displayed. ID_EDIT_COPY gives Ctrl+C,
// then Ctrl+Insert.
QList<QKeySequence> ShortcutsOf(int commandId)
{
    QList<QKeySequence> keys;
    // Runs through the whole table instead of stopping at the first match, since a command's rows
    // need not be adjacent: those of ID_EDIT_UNDO have cut, copy and paste between them.
    for (const Accelerator& accelerator : Accelerators())
        if (accelerator.id == commandId)
            keys << accelerator.key;
    // Empty for a command without a key, such as ID_FILE_EXPORT, and for ID_SEPARATOR, which no
    // row uses.
    return keys;
}
