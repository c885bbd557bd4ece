#include "CommandLayout.h"

#include "Resource.h"

namespace {

MenuItem Separator()
{
    return MenuItem{};
}

} // namespace

// The pictures live in a static library, whose bundle is registered only when named.
// (Outside any namespace, as the registration function is declared where it is used.)
static void RegisterToolbarPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(toolbar);
        return true;
    }();
    Q_UNUSED(registered);
}

const std::vector<PopupMenu>& MainMenu()
{
    static const std::vector<PopupMenu> menu = {
        {QStringLiteral("树(&T)"),
         {
             {ID_FILE_NEW, QStringLiteral("新建(&N)\tCtrl+N")},
             {ID_FILE_OPEN, QStringLiteral("打开(&O)...\tCtrl+O")},
             {ID_FILE_SAVE, QStringLiteral("保存(&S)\tCtrl+S")},
             {ID_FILE_SAVE_AS, QStringLiteral("另存为(&A)...")},
             {ID_FILE_EXPORT, QStringLiteral("导出(&E)...")},
             {ID_FILE_HISTORY, QStringLiteral("历史版本(&V)...")},
             Separator(),
             {ID_FILE_MRU_FILE1, QStringLiteral("最近树"), true},
             {ID_FILE_MRU_FILE2, {}, true, true},
             {ID_FILE_MRU_FILE3, {}, true, true},
             {ID_FILE_MRU_FILE4, {}, true, true},
             Separator(),
             {ID_APP_EXIT, QStringLiteral("退出(&X)")},
             Separator(),
             {ID_FILE_MERGE_COPIES, QStringLiteral("合并冲突副本(&M)...")},
         }},
        {QStringLiteral("节点(&N)"),
         {
             {ID_NODE_NEW, QStringLiteral("新建(&W)")},
             {ID_NODE_SET, QStringLiteral("更改(&M)")},
             {ID_NODE_SAVE, QStringLiteral("保存(S)")},
             {ID_NODE_DELETE, QStringLiteral("删除(&D)")},
             Separator(),
             {ID_NODE_MOVE_UP, QStringLiteral("上移(&U)\tAlt+Up")},
             {ID_NODE_MOVE_DOWN, QStringLiteral("下移(&O)\tAlt+Down")},
             {ID_NODE_DEMOTE, QStringLiteral("降级(&R)\tAlt+Right")},
             {ID_NODE_PROMOTE, QStringLiteral("升级(&L)\tAlt+Left")},
             Separator(),
             {ID_NODE_HIDDEN, QStringLiteral("隐藏的节点(&H)...")},
             {ID_NODE_HISTORY, QStringLiteral("历史版本(&V)...")},
             Separator(),
             {ID_NODE_COPY_LINK, QStringLiteral("复制链接(&K)")},
             {ID_NODE_BACKLINKS, QStringLiteral("反向链接(&B)...")},
             Separator(),
             {ID_NODE_SORT_BY_NAME, QStringLiteral("按名称排序子节点(&P)")},
             {ID_NODE_SORT_BY_CODE, QStringLiteral("按编码排序子节点(&E)")},
         }},
        {QStringLiteral("编辑(&E)"),
         {
             {ID_EDIT_UNDO, QStringLiteral("撤消(&U)\tCtrl+Z")},
             Separator(),
             {ID_EDIT_CUT, QStringLiteral("剪切(&T)\tCtrl+X")},
             {ID_EDIT_COPY, QStringLiteral("复制(&C)\tCtrl+C")},
             {ID_EDIT_PASTE, QStringLiteral("粘贴(&P)\tCtrl+V")},
             Separator(),
             {ID_EDIT_REDO, QStringLiteral("重做(&R)\tCtrl+Y")},
             Separator(),
             {ID_EDIT_FIND, QStringLiteral("查找(&F)...\tCtrl+F")},
             Separator(),
             {ID_EDIT_INSERT_PICTURE, QStringLiteral("插入图片(&I)...")},
         }},
        {QStringLiteral("查看(&V)"),
         {
             {ID_VIEW_FONT, QStringLiteral("字体(&F)")},
             {ID_VIEW_TOOLBAR, QStringLiteral("工具栏(&T)")},
             {ID_VIEW_STATUS_BAR, QStringLiteral("状态栏(&S)")},
             Separator(),
             {ID_VIEW_AUTOSAVE, QStringLiteral("自动保存(&A)")},
             Separator(),
             {ID_VIEW_PREVIEW, QStringLiteral("预览(&P)\tCtrl+Shift+P")},
             {ID_VIEW_MARKDOWN, QStringLiteral("Markdown(&M)")},
             Separator(),
             {ID_VIEW_RESTORE_PLACE, QStringLiteral("恢复上次位置(&R)")},
             Separator(),
             {ID_GO_BACK, QStringLiteral("后退(&B)\tAlt+[")},
             {ID_GO_FORWARD, QStringLiteral("前进(&G)\tAlt+]")},
         }},
        {QStringLiteral("帮助(&H)"),
         {
             {ID_APP_ABOUT, QStringLiteral("关于(&A)...")},
         }},
    };
    return menu;
}

const PopupMenu& NodeContextMenu()
{
    static const PopupMenu menu = {QStringLiteral("_POPUP_"),
                                   {
                                       {ID_NODE_NEW, QStringLiteral("新建节点")},
                                       {ID_NODE_SET, QStringLiteral("设置节点")},
                                       {ID_NODE_DELETE, QStringLiteral("删除节点")},
                                       Separator(),
                                       {ID_NODE_MOVE_UP, QStringLiteral("上移")},
                                       {ID_NODE_MOVE_DOWN, QStringLiteral("下移")},
                                       {ID_NODE_DEMOTE, QStringLiteral("降级")},
                                       {ID_NODE_PROMOTE, QStringLiteral("升级")},
                                       Separator(),
                                       {ID_NODE_HIDDEN, QStringLiteral("隐藏的节点...")},
                                   }};
    return menu;
}

const std::vector<ToolbarSlot>& MainToolbar()
{
    RegisterToolbarPictures();
    static const std::vector<ToolbarSlot> toolbar = {
        {ID_FILE_NEW, QStringLiteral("新建树"), QStringLiteral(":/toolbar/new-tree.svg")},
        {ID_FILE_OPEN, QStringLiteral("打开树"), QStringLiteral(":/toolbar/open-tree.svg")},
        {ID_FILE_SAVE, QStringLiteral("保存树"), QStringLiteral(":/toolbar/save-tree.svg")},
        {},
        {ID_NODE_SAVE, QStringLiteral("保存点"), QStringLiteral(":/toolbar/save-node.svg")},
        {ID_EDIT_CUT, QStringLiteral("剪切"), QStringLiteral(":/toolbar/cut.svg")},
        {ID_EDIT_COPY, QStringLiteral("复制"), QStringLiteral(":/toolbar/copy.svg")},
        {},
        {ID_APP_ABOUT, QStringLiteral("关于"), QStringLiteral(":/toolbar/about.svg")},
        {},
        {ID_APP_EXIT, QStringLiteral("退出"), QStringLiteral(":/toolbar/exit.svg")},
    };
    return toolbar;
}

const std::vector<Accelerator>& Accelerators()
{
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

QList<QKeySequence> ShortcutsOf(int commandId)
{
    QList<QKeySequence> keys;
    for (const Accelerator& accelerator : Accelerators())
        if (accelerator.id == commandId)
            keys << accelerator.key;
    return keys;
}
