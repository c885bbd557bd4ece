/*
 * Keeps the interface texts in one constant table and hands them out translated. LoadString is the
 * single way into the table: it finds an id by binary search and passes the Chinese source text
 * through Qt's translators at the time of the call. CommandPrompt, CommandTooltip and
 * DocumentString call it and cut one "\n"-separated field out of the result. The cutting comes
 * after the translation, so a translation must keep the same line breaks in the same places as its
 * source. The search relies on the order of the table, which is checked at compile time.
 */
#include "StringTable.h"

#include "Resource.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

// One row of the table. It holds plain constants, so that the whole table can be constexpr and its
// order checked by the compiler. QT_TRANSLATE_NOOP leaves the literal as it is and only marks it
// for Qt's translation tools; the translation itself happens in LoadString.
struct StringEntry {
    int id;
    const char* text; // UTF-8, in Chinese: the source of its translations
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {IDR_MAINFRAME,
     QT_TRANSLATE_NOOP("StringTable",
                       "Plumaro\n\nNoteIndex\nNoteIndex 文件 (*.nid)\n.nid\nPlumaro.Document\n"
                       "Plumaro Index Document")},
    {ID_NODE_SET, QT_TRANSLATE_NOOP("StringTable", "为没有文件的节点设置新文件")},
    {ID_NODE_DELETE, QT_TRANSLATE_NOOP("StringTable", "删除当前节点")},
    {ID_NODE_SAVE, QT_TRANSLATE_NOOP("StringTable", "保存编辑的节点文件")},
    {ID_VIEW_FONT, QT_TRANSLATE_NOOP("StringTable", "重新设置字体")},
    {ID_EDIT_FIND, QT_TRANSLATE_NOOP("StringTable", "在所有节点的名称和节点文件中查找文字\n查找")},
    {ID_FIND_NEXT, QT_TRANSLATE_NOOP("StringTable", "转到下一个查找结果\n查找下一个")},
    {ID_FIND_PREV, QT_TRANSLATE_NOOP("StringTable", "转到上一个查找结果\n查找上一个")},
    {ID_NODE_MOVE_UP, QT_TRANSLATE_NOOP("StringTable", "把当前节点移到前一个同级节点之前")},
    {ID_NODE_MOVE_DOWN, QT_TRANSLATE_NOOP("StringTable", "把当前节点移到后一个同级节点之后")},
    {ID_NODE_DEMOTE,
     QT_TRANSLATE_NOOP("StringTable", "把当前节点变为前一个同级节点的最后一个子节点")},
    {ID_NODE_PROMOTE, QT_TRANSLATE_NOOP("StringTable", "把当前节点变为其父节点的下一个同级节点")},
    {ID_NODE_HIDDEN,
     QT_TRANSLATE_NOOP("StringTable", "列出索引中不在树中的节点，把它们挂回树中或从索引中移除")},
    {ID_EDIT_REDO, QT_TRANSLATE_NOOP("StringTable", "重做最后一步撤消的操作\n重做")},
    {ID_FILE_EXPORT,
     QT_TRANSLATE_NOOP("StringTable",
                       "将整个树连同节点文件导出为 Markdown、HTML 或文本文件\n导出")},
    {ID_VIEW_AUTOSAVE,
     QT_TRANSLATE_NOOP("StringTable", "自动保存修改过的节点文件和树，不再询问\n自动保存")},
    {ID_NODE_HISTORY,
     QT_TRANSLATE_NOOP("StringTable", "列出当前节点文件保存过的版本，恢复或复制其中一个")},
    {ID_FILE_HISTORY,
     QT_TRANSLATE_NOOP("StringTable", "列出索引文件保存过的版本，恢复或另存其中一个")},
    {ID_FILE_MERGE_COPIES,
     QT_TRANSLATE_NOOP("StringTable", "把同步工具留下的索引冲突副本合并到树中\n合并冲突副本")},
    {ID_VIEW_MARKDOWN,
     QT_TRANSLATE_NOOP("StringTable", "在编辑器中显示节点文件的 Markdown 格式\nMarkdown")},
    {ID_NODE_COPY_LINK,
     QT_TRANSLATE_NOOP("StringTable", "把指向当前节点的链接复制到剪贴板\n复制链接")},
    {ID_NODE_BACKLINKS,
     QT_TRANSLATE_NOOP("StringTable", "列出节点文件中有指向当前节点的链接的节点\n反向链接")},
    {ID_VIEW_PREVIEW,
     QT_TRANSLATE_NOOP("StringTable", "在编辑器旁显示按 Markdown 排版的节点文件\n预览")},
    {ID_EDIT_INSERT_PICTURE,
     QT_TRANSLATE_NOOP("StringTable", "把一个图片文件存入笔记本，并在光标处插入它\n插入图片")},
    {ID_VIEW_RESTORE_PLACE,
     QT_TRANSLATE_NOOP("StringTable",
                       "打开笔记本时回到上次的节点、展开的项和笔记中的位置\n恢复上次位置")},
    {ID_GO_BACK, QT_TRANSLATE_NOOP("StringTable", "回到之前看过的节点\n后退")},
    {ID_GO_FORWARD, QT_TRANSLATE_NOOP("StringTable", "前进到后退前看过的节点\n前进")},
    {ID_NODE_SORT_BY_NAME,
     QT_TRANSLATE_NOOP("StringTable", "按名称排列当前节点的子节点：汉字按拼音，字母按字母表")},
    {ID_NODE_SORT_BY_CODE,
     QT_TRANSLATE_NOOP("StringTable", "按名称的编码顺序排列当前节点的子节点")},
    {ID_VIEW_LANGUAGE, QT_TRANSLATE_NOOP("StringTable", "选择界面的语言，下次启动时生效")},
    {ID_VIEW_LANGUAGE_SYSTEM,
     QT_TRANSLATE_NOOP("StringTable", "使用桌面的语言：中文环境下为中文，其他为英文")},
    {ID_VIEW_LANGUAGE_CHINESE, QT_TRANSLATE_NOOP("StringTable", "总是使用中文界面")},
    {ID_VIEW_LANGUAGE_ENGLISH, QT_TRANSLATE_NOOP("StringTable", "总是使用英文界面")},
    {IDS_APP_TITLE, QT_TRANSLATE_NOOP("StringTable", "Plumaro")},
    {IDS_IDLE_MESSAGE, QT_TRANSLATE_NOOP("StringTable", "就绪")},
    {ID_FILE_NEW, QT_TRANSLATE_NOOP("StringTable", "建立新文档\n新建")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("StringTable", "打开一个现有文档\n打开")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("StringTable", "保存活动文档\n保存")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("StringTable", "将活动文档以一个新文件名保存\n另存为")},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("StringTable", "打印活动文档\n打印")},
    {ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("StringTable", "打开该文档")},
    {ID_FILE_MRU_FILE2, QT_TRANSLATE_NOOP("StringTable", "打开该文档")},
    {ID_FILE_MRU_FILE3, QT_TRANSLATE_NOOP("StringTable", "打开该文档")},
    {ID_FILE_MRU_FILE4, QT_TRANSLATE_NOOP("StringTable", "打开该文档")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("StringTable", "复制被选对象并将其置于剪贴板上\n复制")},
    {ID_EDIT_CUT, QT_TRANSLATE_NOOP("StringTable", "剪切被选对象并将其置于剪贴板上\n剪切")},
    {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("StringTable", "插入剪贴板内容\n粘贴")},
    {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("StringTable", "撤消最后一步操作\n撤消")},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("StringTable", "显示程序信息，版本号和版权\n关于")},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("StringTable", "退出应用程序；提示保存文档\n退出")},
    {ID_NEXT_PANE, QT_TRANSLATE_NOOP("StringTable", "切换到下一个窗格\n下一窗格")},
    {ID_PREV_PANE, QT_TRANSLATE_NOOP("StringTable", "切换回前一个窗格\n前一窗格")},
    {ID_INDICATOR_CAPS, QT_TRANSLATE_NOOP("StringTable", "大写")},
    {ID_INDICATOR_NUM, QT_TRANSLATE_NOOP("StringTable", "数字")},
    {ID_INDICATOR_SCRL, QT_TRANSLATE_NOOP("StringTable", "滚动")},
    {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("StringTable", "显示或隐藏工具栏\n显隐工具栏")},
    {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("StringTable", "显示或隐藏状态栏\n显隐状态栏")},
    {IDS_SC_SIZE, QT_TRANSLATE_NOOP("StringTable", "改变窗口大小")},
    {IDS_SC_MOVE, QT_TRANSLATE_NOOP("StringTable", "改变窗口位置")},
    {IDS_SC_MINIMIZE, QT_TRANSLATE_NOOP("StringTable", "将窗口缩小成图标")},
    {IDS_SC_MAXIMIZE, QT_TRANSLATE_NOOP("StringTable", "把窗口放大到最大尺寸")},
    {IDS_SC_CLOSE, QT_TRANSLATE_NOOP("StringTable", "关闭活动的窗口并提示保存所有文档")},
    {IDS_SC_RESTORE, QT_TRANSLATE_NOOP("StringTable", "把窗口恢复到正常大小")},
    {IDS_OPEN_TITLE, QT_TRANSLATE_NOOP("StringTable", "打开")},
    {IDS_SAVE_AS_TITLE, QT_TRANSLATE_NOOP("StringTable", "保存为")},
    {IDS_ALL_FILES_FILTER, QT_TRANSLATE_NOOP("StringTable", "所有文件 (*.*)")},
    {IDS_UNTITLED, QT_TRANSLATE_NOOP("StringTable", "无标题")},
    {IDS_FAILED_TO_OPEN_DOC, QT_TRANSLATE_NOOP("StringTable", "打开文档失败。")},
    {IDS_FAILED_TO_SAVE_DOC, QT_TRANSLATE_NOOP("StringTable", "保存文档失败。")},
    {IDS_ASK_TO_SAVE, QT_TRANSLATE_NOOP("StringTable", "将改动保存到 %1？")},
    {IDS_FAILED_TO_CREATE_DOC, QT_TRANSLATE_NOOP("StringTable", "建立空文档失败。")},
    {IDS_UNREGISTER_DONE,
     QT_TRANSLATE_NOOP("StringTable",
                       "系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。")},
    {IDS_UNREGISTER_FAILED,
     QT_TRANSLATE_NOOP("StringTable", "不是所有的系统注册项（或 INI 文件）都被移除。")},
};

// Stops the build when an entry is added in the wrong place or twice, since the binary search
// could then miss it. The ids are compared by their values in Resource.h, so renumbering one there
// can require moving its row here. Sorting alone allows equal neighbours: ids 5, 7, 7 pass
// is_sorted, but adjacent_find stops at the first 7 instead of reaching the end. In a sorted table
// equal ids are neighbours, so these two checks suffice.
static_assert(std::ranges::is_sorted(kStrings, {}, &StringEntry::id) &&
                  std::ranges::adjacent_find(kStrings, {}, &StringEntry::id) == std::end(kStrings),
              "the string table must be sorted by id, each id once");

} // namespace

// Takes logarithmic time and builds a new string on each call, so a translator installed later
// affects later calls, not strings already fetched.
QString LoadString(int id)
{
    // Finds the first entry whose id is not less than the one sought, which need not be a match:
    // with ids 10 and 20, a search for 15 stops at 20.
    const auto* entry = std::ranges::lower_bound(kStrings, id, {}, &StringEntry::id);
    // The end test must come first, because an id above the last one gives the end pointer, which
    // must not be read. The second test turns away ids that fall in a gap.
    if (entry == std::end(kStrings) || entry->id != id)
        return {};
    // Qt looks translations up by context and source text, so "StringTable" must match the context
    // in the QT_TRANSLATE_NOOP entries. Without a translation the source text itself comes back,
    // read as UTF-8. Rewording an entry detaches it from its existing translation, and entries
    // with the same text, such as the four ID_FILE_MRU_FILE ones, share one.
    return QCoreApplication::translate("StringTable", entry->text);
}

QString CommandPrompt(int commandId)
{
    // Field 0 is the text before the first "\n", or the whole string when it has none:
    // ID_NODE_DELETE gives all of "删除当前节点".
    return LoadString(commandId).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTooltip(int commandId)
{
    // Field 1 lies between the first "\n" and the next one or the end. ID_EDIT_UNDO,
    // "撤消最后一步操作\n撤消", gives "撤消"; a string without "\n" has no field 1 and gives an empty result.
    return LoadString(commandId).section(QLatin1Char('\n'), 1, 1);
}

QString DocumentString(DocumentField field)
{
    // The enumerator's value is the field number, so the order of DocumentField must follow that
    // of the string. Empty fields count: in "Plumaro\n\nNoteIndex\n…" DocumentName is field 1 and
    // empty, and FileNewName is field 2, "NoteIndex". Dropping the doubled "\n" would shift every
    // later field by one.
    return LoadString(IDR_MAINFRAME)
        .section(QLatin1Char('\n'), static_cast<int>(field), static_cast<int>(field));
}
