#include "StringTable.h"

#include "Resource.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    int id;
    const char* text; // UTF-8
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Plumaro\n\nNoteIndex\nNoteIndex 文件 (*.nid)\n.nid\nPlumaro.Document\n"
                    "Plumaro Index Document"},
    {ID_NODE_SET, "为没有文件的节点设置新文件"},
    {ID_NODE_DELETE, "删除当前节点"},
    {ID_NODE_SAVE, "保存编辑的节点文件"},
    {ID_VIEW_FONT, "重新设置字体"},
    {ID_EDIT_FIND, "在所有节点的名称和节点文件中查找文字\n查找"},
    {ID_FIND_NEXT, "转到下一个查找结果\n查找下一个"},
    {ID_FIND_PREV, "转到上一个查找结果\n查找上一个"},
    {ID_NODE_MOVE_UP, "把当前节点移到前一个同级节点之前"},
    {ID_NODE_MOVE_DOWN, "把当前节点移到后一个同级节点之后"},
    {ID_NODE_DEMOTE, "把当前节点变为前一个同级节点的最后一个子节点"},
    {ID_NODE_PROMOTE, "把当前节点变为其父节点的下一个同级节点"},
    {ID_NODE_HIDDEN, "列出索引中不在树中的节点，把它们挂回树中或从索引中移除"},
    {ID_EDIT_REDO, "重做最后一步撤消的操作\n重做"},
    {ID_FILE_EXPORT, "将整个树连同节点文件导出为 Markdown、HTML 或文本文件\n导出"},
    {ID_VIEW_AUTOSAVE, "自动保存修改过的节点文件和树，不再询问\n自动保存"},
    {ID_NODE_HISTORY, "列出当前节点文件保存过的版本，恢复或复制其中一个"},
    {ID_FILE_HISTORY, "列出索引文件保存过的版本，恢复或另存其中一个"},
    {ID_FILE_MERGE_COPIES, "把同步工具留下的索引冲突副本合并到树中\n合并冲突副本"},
    {ID_VIEW_MARKDOWN, "在编辑器中显示节点文件的 Markdown 格式\nMarkdown"},
    {ID_NODE_COPY_LINK, "把指向当前节点的链接复制到剪贴板\n复制链接"},
    {ID_NODE_BACKLINKS, "列出节点文件中有指向当前节点的链接的节点\n反向链接"},
    {ID_VIEW_PREVIEW, "在编辑器旁显示按 Markdown 排版的节点文件\n预览"},
    {ID_EDIT_INSERT_PICTURE, "把一个图片文件存入笔记本，并在光标处插入它\n插入图片"},
    {ID_VIEW_RESTORE_PLACE, "打开笔记本时回到上次的节点、展开的项和笔记中的位置\n恢复上次位置"},
    {ID_GO_BACK, "回到之前看过的节点\n后退"},
    {ID_GO_FORWARD, "前进到后退前看过的节点\n前进"},
    {ID_NODE_SORT_BY_NAME, "按名称排列当前节点的子节点：汉字按拼音，字母按字母表"},
    {ID_NODE_SORT_BY_CODE, "按名称的编码顺序排列当前节点的子节点"},
    {IDS_APP_TITLE, "Plumaro"},
    {IDS_IDLE_MESSAGE, "就绪"},
    {ID_FILE_NEW, "建立新文档\n新建"},
    {ID_FILE_OPEN, "打开一个现有文档\n打开"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, "将活动文档以一个新文件名保存\n另存为"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_FILE_MRU_FILE1, "打开该文档"},
    {ID_FILE_MRU_FILE2, "打开该文档"},
    {ID_FILE_MRU_FILE3, "打开该文档"},
    {ID_FILE_MRU_FILE4, "打开该文档"},
    {ID_EDIT_COPY, "复制被选对象并将其置于剪贴板上\n复制"},
    {ID_EDIT_CUT, "剪切被选对象并将其置于剪贴板上\n剪切"},
    {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
    {ID_EDIT_UNDO, "撤消最后一步操作\n撤消"},
    {ID_APP_ABOUT, "显示程序信息，版本号和版权\n关于"},
    {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
    {ID_PREV_PANE, "切换回前一个窗格\n前一窗格"},
    {ID_INDICATOR_CAPS, "大写"},
    {ID_INDICATOR_NUM, "数字"},
    {ID_INDICATOR_SCRL, "滚动"},
    {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n显隐工具栏"},
    {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n显隐状态栏"},
    {IDS_SC_SIZE, "改变窗口大小"},
    {IDS_SC_MOVE, "改变窗口位置"},
    {IDS_SC_MINIMIZE, "将窗口缩小成图标"},
    {IDS_SC_MAXIMIZE, "把窗口放大到最大尺寸"},
    {IDS_SC_CLOSE, "关闭活动的窗口并提示保存所有文档"},
    {IDS_SC_RESTORE, "把窗口恢复到正常大小"},
    {IDS_OPEN_TITLE, "打开"},
    {IDS_SAVE_AS_TITLE, "保存为"},
    {IDS_ALL_FILES_FILTER, "所有文件 (*.*)"},
    {IDS_UNTITLED, "无标题"},
    {IDS_FAILED_TO_OPEN_DOC, "打开文档失败。"},
    {IDS_FAILED_TO_SAVE_DOC, "保存文档失败。"},
    {IDS_ASK_TO_SAVE, "将改动保存到 %1？"},
    {IDS_FAILED_TO_CREATE_DOC, "建立空文档失败。"},
    {IDS_UNREGISTER_DONE, "系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。"},
    {IDS_UNREGISTER_FAILED, "不是所有的系统注册项（或 INI 文件）都被移除。"},
};

static_assert(std::ranges::is_sorted(kStrings, {}, &StringEntry::id) &&
                  std::ranges::adjacent_find(kStrings, {}, &StringEntry::id) == std::end(kStrings),
              "the string table must be sorted by id, each id once");

} // namespace

QString LoadString(int id)
{
    const auto* entry = std::ranges::lower_bound(kStrings, id, {}, &StringEntry::id);
    if (entry == std::end(kStrings) || entry->id != id)
        return {};
    return QString::fromUtf8(entry->text);
}

QString CommandPrompt(int commandId)
{
    return LoadString(commandId).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTooltip(int commandId)
{
    return LoadString(commandId).section(QLatin1Char('\n'), 1, 1);
}

QString DocumentString(DocumentField field)
{
    return LoadString(IDR_MAINFRAME)
        .section(QLatin1Char('\n'), static_cast<int>(field), static_cast<int>(field));
}
