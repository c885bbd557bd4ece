// Where each command is offered: the main menu, the tree pane's context menu, the
// toolbar and the accelerator keys, as ordered data the main window builds its menus,
// toolbar and actions from. Separators are entries with the id ID_SEPARATOR.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

struct MenuItem {
    int id = 0;   // ID_SEPARATOR for a separator
    QString text; // "&" marks the underlined letter, "\t" starts the key hint
    bool grayed = false;
    // Hidden until filled: the recent-file slots after the first.
    bool hidden = false;
    // Not empty: the item opens this submenu and is no command of its own.
    std::vector<MenuItem> submenu = {};
};

struct PopupMenu {
    QString title;
    std::vector<MenuItem> items;
};

// The texts are in the language of the translators installed when they are asked for.
// The menu bar (IDR_MAINFRAME), left to right.
std::vector<PopupMenu> MainMenu();
// The tree pane's context menu (IDR_NODE_MENU): its title is never shown.
PopupMenu NodeContextMenu();

struct ToolbarSlot {
    int id = 0;      // ID_SEPARATOR for a gap between groups
    QString label;   // shown under the picture
    QString picture; // resource path of its 40 x 19 picture; empty for a separator
};

// The toolbar (IDR_MAINFRAME): eleven slots, eight buttons.
std::vector<ToolbarSlot> MainToolbar();
inline constexpr int kToolbarPictureWidth = 40;
inline constexpr int kToolbarPictureHeight = 19;
inline constexpr int kToolbarButtonWidth = 48;
inline constexpr int kToolbarButtonHeight = 42;

struct Accelerator {
    QKeySequence key;
    int id = 0;
};

// The accelerator table (IDR_MAINFRAME), in its order; the keys of finding come last.
const std::vector<Accelerator>& Accelerators();
// The keys of one command, in the table's order (Ctrl+Z before Alt+Backspace).
QList<QKeySequence> ShortcutsOf(int commandId);
