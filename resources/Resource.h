// Command and resource ids. The command ids are those the program has always used,
// so the numbers in menus, profiles and tests stay stable.
#pragma once

#include <string_view>

// Every command the program offers or the framework sends, and the status-bar
// indicators; each becomes an `inline constexpr int` of the same name, and its name
// is what SymbolOfId gives back (a QAction's objectName).
#define PLUMARO_COMMAND_IDS(X)                                                                     \
    X(ID_NODE_SET, 32773)                                                                          \
    X(ID_NODE_NEW, 32774)                                                                          \
    X(ID_NODE_DELETE, 32777)                                                                       \
    X(ID_NODE_SAVE, 32779)                                                                         \
    X(ID_VIEW_FONT, 32782)                                                                         \
    X(ID_EDIT_FIND, 33000)                                                                         \
    X(ID_FIND_NEXT, 33001)                                                                         \
    X(ID_FIND_PREV, 33002)                                                                         \
    X(ID_NODE_MOVE_UP, 33100)                                                                      \
    X(ID_NODE_MOVE_DOWN, 33101)                                                                    \
    X(ID_NODE_DEMOTE, 33102)                                                                       \
    X(ID_NODE_PROMOTE, 33103)                                                                      \
    X(ID_NODE_HIDDEN, 33104)                                                                       \
    X(ID_EDIT_REDO, 33105)                                                                         \
    X(ID_FILE_EXPORT, 33200)                                                                       \
    X(ID_VIEW_AUTOSAVE, 33300)                                                                     \
    X(ID_NODE_HISTORY, 33310)                                                                      \
    X(ID_FILE_HISTORY, 33311)                                                                      \
    X(ID_FILE_MERGE_COPIES, 33330)                                                                 \
    X(ID_VIEW_MARKDOWN, 33400)                                                                     \
    X(ID_NODE_COPY_LINK, 33401)                                                                    \
    X(ID_NODE_BACKLINKS, 33402)                                                                    \
    X(ID_VIEW_PREVIEW, 33420)                                                                      \
    X(ID_EDIT_INSERT_PICTURE, 33421)                                                               \
    X(ID_VIEW_RESTORE_PLACE, 33500)                                                                \
    X(ID_GO_BACK, 33501)                                                                           \
    X(ID_GO_FORWARD, 33502)                                                                        \
    X(ID_NODE_SORT_BY_NAME, 33530)                                                                 \
    X(ID_NODE_SORT_BY_CODE, 33531)                                                                 \
    X(ID_VIEW_LANGUAGE, 33600)                                                                     \
    X(ID_VIEW_LANGUAGE_SYSTEM, 33601)                                                              \
    X(ID_VIEW_LANGUAGE_CHINESE, 33602)                                                             \
    X(ID_VIEW_LANGUAGE_ENGLISH, 33603)                                                             \
    X(ID_FILE_NEW, 57600)                                                                          \
    X(ID_FILE_OPEN, 57601)                                                                         \
    X(ID_FILE_SAVE, 57603)                                                                         \
    X(ID_FILE_SAVE_AS, 57604)                                                                      \
    X(ID_FILE_PRINT_SETUP, 57606)                                                                  \
    X(ID_FILE_PRINT, 57607)                                                                        \
    X(ID_FILE_PRINT_DIRECT, 57608)                                                                 \
    X(ID_FILE_MRU_FILE1, 57616)                                                                    \
    X(ID_FILE_MRU_FILE2, 57617)                                                                    \
    X(ID_FILE_MRU_FILE3, 57618)                                                                    \
    X(ID_FILE_MRU_FILE4, 57619)                                                                    \
    X(ID_EDIT_COPY, 57634)                                                                         \
    X(ID_EDIT_CUT, 57635)                                                                          \
    X(ID_EDIT_PASTE, 57637)                                                                        \
    X(ID_EDIT_UNDO, 57643)                                                                         \
    X(ID_APP_ABOUT, 57664)                                                                         \
    X(ID_APP_EXIT, 57665)                                                                          \
    X(ID_NEXT_PANE, 57680)                                                                         \
    X(ID_PREV_PANE, 57681)                                                                         \
    X(ID_INDICATOR_CAPS, 59137)                                                                    \
    X(ID_INDICATOR_NUM, 59138)                                                                     \
    X(ID_INDICATOR_SCRL, 59139)                                                                    \
    X(ID_VIEW_TOOLBAR, 59392)                                                                      \
    X(ID_VIEW_STATUS_BAR, 59393)

// Passed to the list as its X, this turns the entry for ID_NODE_SET into "inline constexpr int
// ID_NODE_SET = 32773;". The semicolon belongs to the macro, so the list needs no separators of
// its own. With inline, every source file that includes this header shares one definition of each
// constant.
#define PLUMARO_DEFINE_ID(name, value) inline constexpr int name = value;
// Has to stand before the array and the recent-file count below, which use the names it defines. A
// name listed twice fails to compile here as a redefinition. To add a command, add one line to the
// list: the constant, the array entry and both lookups at the end follow from it.
PLUMARO_COMMAND_IDS(PLUMARO_DEFINE_ID)
#undef PLUMARO_DEFINE_ID

#define PLUMARO_LIST_ID(name, value) name,
// Every id above, in the order of the list.
inline constexpr int kNamedIds[] = {PLUMARO_COMMAND_IDS(PLUMARO_LIST_ID)};
#undef PLUMARO_LIST_ID

// A separator in a menu or toolbar, and the message pane of the status bar.
inline constexpr int ID_SEPARATOR = 0;
// The recent-file commands are consecutive: ID_FILE_MRU_FILE1 + index.
inline constexpr int kRecentFileCommands = ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1 + 1;

// Resources. One id may name several resources of different kinds.
inline constexpr int IDR_MAINFRAME = 128;     // menu, accelerators, toolbar, its pictures,
                                              // program icon, document string
inline constexpr int IDR_NODE_MENU = 104;     // the tree pane's context menu
// The resource ids are written out by hand and are not part of the command list. They are
// therefore absent from kNamedIds, and SymbolOfId(129) gives an empty result.
inline constexpr int IDR_DOCUMENT_ICON = 129; // icon of index files
inline constexpr int IDB_ABOUT = 131;         // the About box's picture
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_NEW_NODE = 130;
// One letter away from the command ID_NODE_SET, which is 32773. Both are plain ints, so the
// compiler will not notice if one is passed for the other.
inline constexpr int IDD_NODE_SET = 132;

// Strings that are not the prompt of a command (StringTable.h holds their texts).
inline constexpr int IDS_APP_TITLE = 57344;
// None of the string ids equals a number in the command list. Keep new ones clear of it too, so
// that a number stands for either a command or one of these strings, not both.
inline constexpr int IDS_IDLE_MESSAGE = 57345;
// The offsets from this number match the Windows system command codes, which go up in steps of 16
// from SC_SIZE at 0xF000. SC_MOVE is 0xF010, one step on, and its string is 61184 + 1 = 61185.
inline constexpr int IDS_SC_SIZE = 61184;
inline constexpr int IDS_SC_MOVE = 61185;
inline constexpr int IDS_SC_MINIMIZE = 61186;
inline constexpr int IDS_SC_MAXIMIZE = 61187;
// Not the next number after 61187: SC_CLOSE is 0xF060, six steps past SC_SIZE, hence 61184 + 6 =
// 61190. The ids of this group cannot be walked as one unbroken range.
inline constexpr int IDS_SC_CLOSE = 61190;
// SC_RESTORE is 0xF120, and 0x120 / 16 = 18 steps, hence 61184 + 18 = 61202.
inline constexpr int IDS_SC_RESTORE = 61202;
inline constexpr int IDS_OPEN_TITLE = 61440;
inline constexpr int IDS_SAVE_AS_TITLE = 61441;
inline constexpr int IDS_ALL_FILES_FILTER = 61442;
inline constexpr int IDS_UNTITLED = 61443;
inline constexpr int IDS_FAILED_TO_OPEN_DOC = 61697;
inline constexpr int IDS_FAILED_TO_SAVE_DOC = 61698;
inline constexpr int IDS_ASK_TO_SAVE = 61699;
inline constexpr int IDS_FAILED_TO_CREATE_DOC = 61700;
inline constexpr int IDS_UNREGISTER_DONE = 61707;
inline constexpr int IDS_UNREGISTER_FAILED = 61708;

// The symbol of a command or indicator id ("ID_NODE_NEW"); empty for any other number.
constexpr std::string_view SymbolOfId(int id)
{
// The # turns the name into a string literal, so the entry for ID_NODE_NEW becomes a case 32774
// that returns "ID_NODE_NEW". A literal lives as long as the program, so the returned view does
// not dangle. Renaming an entry changes this text as well, and with it whatever looks a command up
// by its symbol.
#define PLUMARO_SYMBOL_CASE(name, value)                                                           \
    case value:                                                                                    \
        return #name;
    // This switch also guards the list: two entries with the same number would make duplicate case
    // labels, which do not compile. Each number therefore has exactly one symbol.
    switch (id) {
        // Expands to one case per entry, so there is no second table of names to keep in step with
        // the ids.
        PLUMARO_COMMAND_IDS(PLUMARO_SYMBOL_CASE)
    default:
        // Reached for ID_SEPARATOR and for the resource and string ids too, since none of them is
        // in the list. Callers have to be ready for an empty name.
        return {};
    }
#undef PLUMARO_SYMBOL_CASE
}

// The id of a command or indicator symbol; 0 (ID_SEPARATOR) when there is none.
constexpr int IdOfSymbol(std::string_view symbol)
{
// Compares the whole text, with case: "ID_NODE_NEW" gives 32774, "id_node_new" falls through to
// the end. Strings cannot be case labels, so this is a chain of tests and not a switch.
#define PLUMARO_SYMBOL_TEST(name, value)                                                           \
    if (symbol == #name)                                                                           \
        return value;
    // The tests run in list order, one for each entry until a match, so a lookup is linear in the
    // length of the list. No entry has the number 0, which leaves that value free to mean that
    // nothing matched. For each listed id, looking up the symbol that SymbolOfId gives leads back
    // to the same id.
    PLUMARO_COMMAND_IDS(PLUMARO_SYMBOL_TEST)
#undef PLUMARO_SYMBOL_TEST
    return ID_SEPARATOR;
}
