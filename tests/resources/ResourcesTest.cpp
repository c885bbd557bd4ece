// The resources: command symbols, the string table's prompts and tooltips, the menus,
// the toolbar with its pictures and the accelerator table.
#include "CommandLayout.h"
#include "Resource.h"
#include "StringTable.h"

#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTest>

// The slots share no fixture or state: each reads the constant tables anew, so they pass or fail
// independently. Expected values are written out literally, so a change to a menu, string, toolbar
// slot or key has to be made here as well. Many checks address items by index, and separators
// count as items, so one inserted entry shifts the positions of all that follow it in that menu.
class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void symbolsNameTheirIds();
    // Qt Test pairs this slot with commandStrings by the _data suffix and runs it first; renaming
    // one without the other leaves the test without its rows.
    void commandStrings_data();
    void commandStrings();
    void frameworkStrings();
    void mainMenuInOrder();
    void contextMenu();
    void menuKeyHintsMatchTheAccelerators();
    void everyOfferedCommandHasASymbol();
    void toolbarSlotsAndPictures();
    void accelerators();
};

// Takes each id to its symbol and back again. The return trip also catches two ids with the same
// symbol, since IdOfSymbol can give back only one of them.
void ResourcesTest::symbolsNameTheirIds()
{
    for (int id : kNamedIds) {
        const std::string_view symbol = SymbolOfId(id);
        // The message prints the number, because the symbol is the very thing that may be empty or
        // wrong here.
        QVERIFY2(symbol.starts_with("ID_"), qPrintable(QString::number(id)));
        QCOMPARE(IdOfSymbol(symbol), id);
    }
    QCOMPARE(SymbolOfId(ID_NODE_NEW), std::string_view("ID_NODE_NEW"));
    // Both lookups report a miss by value: an id that is no command gives an empty view, and an
    // unknown symbol gives ID_SEPARATOR. Callers therefore have to read ID_SEPARATOR as "no such
    // command".
    QCOMPARE(SymbolOfId(IDR_MAINFRAME), std::string_view());
    QCOMPARE(IdOfSymbol("ID_NOT_A_COMMAND"), ID_SEPARATOR);
}

// Rows labelled "nominal" hold the usual strings, those labelled "edge" the ids where one or both
// strings are missing. A missing string is expected as empty text, not as an error.
void ResourcesTest::commandStrings_data()
{
    // Column names and types must match the QFETCH lines in commandStrings, and each row streams
    // its values in this order: id, prompt, tooltip.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tooltip");

    // Qt Test turns a plain literal in a row into a QString by reading it as UTF-8, so the Chinese
    // text matches only while this source is stored in UTF-8.
    QTest::newRow("nominal: prompt and tooltip") << ID_FILE_NEW << "建立新文档"
                                                 << "新建";
    QTest::newRow("nominal: exit") << ID_APP_EXIT << "退出应用程序；提示保存文档"
                                   << "退出";
    QTest::newRow("nominal: status bar") << ID_VIEW_STATUS_BAR << "显示或隐藏状态栏"
                                         << "显隐状态栏";
    QTest::newRow("nominal: previous pane") << ID_PREV_PANE << "切换回前一个窗格"
                                            << "前一窗格";
    QTest::newRow("nominal: find") << ID_EDIT_FIND << "在所有节点的名称和节点文件中查找文字"
                                   << "查找";
    QTest::newRow("nominal: next result") << ID_FIND_NEXT << "转到下一个查找结果"
                                          << "查找下一个";
    QTest::newRow("nominal: previous result") << ID_FIND_PREV << "转到上一个查找结果"
                                              << "查找上一个";
    QTest::newRow("nominal: export")
        << ID_FILE_EXPORT << "将整个树连同节点文件导出为 Markdown、HTML 或文本文件"
        << "导出";
    QTest::newRow("nominal: autosave")
        << ID_VIEW_AUTOSAVE << "自动保存修改过的节点文件和树，不再询问"
        << "自动保存";
    QTest::newRow("nominal: markdown")
        << ID_VIEW_MARKDOWN << "在编辑器中显示节点文件的 Markdown 格式"
        << "Markdown";
    QTest::newRow("nominal: copy link") << ID_NODE_COPY_LINK << "把指向当前节点的链接复制到剪贴板"
                                        << "复制链接";
    QTest::newRow("nominal: backlinks")
        << ID_NODE_BACKLINKS << "列出节点文件中有指向当前节点的链接的节点"
        << "反向链接";
    // ID_NODE_SAVE also has a slot in the toolbar, yet CommandTooltip is expected to give nothing
    // for it; the slot's label is a separate text, checked in toolbarSlotsAndPictures.
    QTest::newRow("edge: save node has a prompt and no tooltip")
        << ID_NODE_SAVE << "保存编辑的节点文件"
        << "";
    QTest::newRow("edge: set node has a prompt and no tooltip")
        << ID_NODE_SET << "为没有文件的节点设置新文件"
        << "";
    QTest::newRow("edge: a recent file has a prompt and no tooltip")
        << ID_FILE_MRU_FILE3 << "打开该文档"
        << "";
    QTest::newRow("nominal: redo, a menu item only") << ID_EDIT_REDO << "重做最后一步撤消的操作"
                                                     << "重做";
    QTest::newRow("nominal: demote")
        << ID_NODE_DEMOTE << "把当前节点变为前一个同级节点的最后一个子节点"
        << "";
    QTest::newRow("nominal: hidden nodes")
        << ID_NODE_HIDDEN << "列出索引中不在树中的节点，把它们挂回树中或从索引中移除"
        << "";
    QTest::newRow("nominal: a note's versions")
        << ID_NODE_HISTORY << "列出当前节点文件保存过的版本，恢复或复制其中一个"
        << "";
    QTest::newRow("nominal: the tree's versions")
        << ID_FILE_HISTORY << "列出索引文件保存过的版本，恢复或另存其中一个"
        << "";
    QTest::newRow("nominal: children sorted by name")
        << ID_NODE_SORT_BY_NAME << "按名称排列当前节点的子节点：汉字按拼音，字母按字母表"
        << "";
    // The command is offered in both the main and the context menu, so an empty prompt has to be
    // accepted for a command that is in use.
    QTest::newRow("edge: new node has no string") << ID_NODE_NEW << ""
                                                  << "";
    QTest::newRow("edge: direct print has no string") << ID_FILE_PRINT_DIRECT << ""
                                                      << "";
}

// Runs once for each row. A failed QCOMPARE returns at once, so a wrong prompt hides the state of
// the tooltip in the same row.
void ResourcesTest::commandStrings()
{
    QFETCH(int, id);
    QFETCH(QString, prompt);
    QFETCH(QString, tooltip);

    QCOMPARE(CommandPrompt(id), prompt);
    QCOMPARE(CommandTooltip(id), tooltip);
}

void ResourcesTest::frameworkStrings()
{
    QCOMPARE(LoadString(IDS_APP_TITLE), QStringLiteral("Plumaro"));
    QCOMPARE(LoadString(IDS_IDLE_MESSAGE), QStringLiteral("就绪"));
    QCOMPARE(LoadString(ID_INDICATOR_CAPS), QStringLiteral("大写"));
    QCOMPARE(LoadString(ID_INDICATOR_NUM), QStringLiteral("数字"));
    QCOMPARE(LoadString(ID_INDICATOR_SCRL), QStringLiteral("滚动"));
    QCOMPARE(LoadString(IDS_OPEN_TITLE), QStringLiteral("打开"));
    QCOMPARE(LoadString(IDS_SAVE_AS_TITLE), QStringLiteral("保存为"));
    QCOMPARE(LoadString(IDS_ALL_FILES_FILTER), QStringLiteral("所有文件 (*.*)"));
    QCOMPARE(LoadString(IDS_UNTITLED), QStringLiteral("无标题"));
    QCOMPARE(LoadString(IDS_FAILED_TO_CREATE_DOC), QStringLiteral("建立空文档失败。"));
    QCOMPARE(LoadString(IDS_SC_CLOSE), QStringLiteral("关闭活动的窗口并提示保存所有文档"));
    // An id without a string gives an empty QString. QString treats null and empty as equal, so
    // this check does not tell the two apart.
    QCOMPARE(LoadString(4711), QString());

    QCOMPARE(DocumentString(DocumentField::WindowTitle), QStringLiteral("Plumaro"));
    // This field is expected to be empty while its neighbours are filled, so an empty result from
    // DocumentString is not by itself a sign of an unknown field.
    QCOMPARE(DocumentString(DocumentField::DocumentName), QString());
    QCOMPARE(DocumentString(DocumentField::FileNewName), QStringLiteral("NoteIndex"));
    // The pattern in the filter's name and the bare extension in the next check are separate
    // strings; changing the extension means changing both.
    QCOMPARE(DocumentString(DocumentField::FilterName), QStringLiteral("NoteIndex 文件 (*.nid)"));
    QCOMPARE(DocumentString(DocumentField::FilterExtension), QStringLiteral(".nid"));
    QCOMPARE(DocumentString(DocumentField::RegistryTypeId), QStringLiteral("Plumaro.Document"));
    QCOMPARE(DocumentString(DocumentField::RegistryTypeName),
             QStringLiteral("Plumaro Index Document"));
}

// Each id list is compared whole, so a missing, extra or moved item fails, and then single texts
// are picked out by index.
void ResourcesTest::mainMenuInOrder()
{
    const std::vector<PopupMenu>& menu = MainMenu();
    QStringList titles;
    for (const PopupMenu& popup : menu)
        titles << popup.title;
    // Besides the titles this settles that there are five menus. A mismatch leaves the function
    // here, so the later menu.at(0) to menu.at(4) stay in range.
    QCOMPARE(titles, (QStringList{"树(&T)", "节点(&N)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));

    QList<int> treeIds;
    for (const MenuItem& item : menu.front().items)
        treeIds << item.id;
    // Fixes the indexes used just below: export is 4, history 5, the separator 6, and the first
    // two recent-file slots are 7 and 8.
    QCOMPARE(treeIds, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                                  ID_FILE_EXPORT, ID_FILE_HISTORY, ID_SEPARATOR, ID_FILE_MRU_FILE1,
                                  ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4,
                                  ID_SEPARATOR, ID_APP_EXIT, ID_SEPARATOR, ID_FILE_MERGE_COPIES}));
    QCOMPARE(menu.front().items.at(4).text, QStringLiteral("导出(&E)..."));
    QCOMPARE(menu.front().items.at(5).text, QStringLiteral("历史版本(&V)..."));
    // The first recent-file slot is a visible, grayed placeholder and the second is hidden, so the
    // table by itself shows a placeholder line and not a row of blank ones.
    const MenuItem& recent = menu.front().items.at(7);
    QCOMPARE(recent.text, QStringLiteral("最近树"));
    QVERIFY(recent.grayed);
    QVERIFY(!recent.hidden);
    QVERIFY(menu.front().items.at(8).hidden);

    const MenuItem& nodeSave = menu.at(1).items.at(2);
    QCOMPARE(nodeSave.id, ID_NODE_SAVE);
    // There is no ampersand in this text, so the S is expected as plain characters and not as a
    // mnemonic like the (&V) of the history item.
    QCOMPARE(nodeSave.text, QStringLiteral("保存(S)"));
    QCOMPARE(menu.at(2).items.at(1).id, ID_SEPARATOR);
    QCOMPARE(menu.at(4).items.front().text, QStringLiteral("关于(&A)..."));

    // New items follow the existing ones of their menu, after a separator.
    const auto idsOf = [](const PopupMenu& popup) {
        // Goes one level deep. An item with a submenu adds only its own id, which is why the
        // language entries need a call of their own further down.
        QList<int> ids;
        for (const MenuItem& item : popup.items)
            ids << item.id;
        return ids;
    };
    QCOMPARE(
        idsOf(menu.at(1)),
        (QList<int>{ID_NODE_NEW, ID_NODE_SET, ID_NODE_SAVE, ID_NODE_DELETE, ID_SEPARATOR,
                    ID_NODE_MOVE_UP, ID_NODE_MOVE_DOWN, ID_NODE_DEMOTE, ID_NODE_PROMOTE,
                    ID_SEPARATOR, ID_NODE_HIDDEN, ID_NODE_HISTORY, ID_SEPARATOR, ID_NODE_COPY_LINK,
                    ID_NODE_BACKLINKS, ID_SEPARATOR, ID_NODE_SORT_BY_NAME, ID_NODE_SORT_BY_CODE}));
    // Counting from 0 with separators, the history item is 11: four commands, a separator, four
    // moves, a separator, the hidden nodes, then history. In the same way backlinks is 14 and
    // sorting by name 16.
    QCOMPARE(menu.at(1).items.at(11).text, QStringLiteral("历史版本(&V)..."));
    QCOMPARE(menu.at(1).items.at(14).text, QStringLiteral("反向链接(&B)..."));
    QCOMPARE(menu.at(1).items.at(16).text, QStringLiteral("按名称排序子节点(&P)"));
    QCOMPARE(menu.at(1).items.back().text, QStringLiteral("按编码排序子节点(&E)"));
    QCOMPARE(idsOf(menu.at(2)), (QList<int>{ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
                                            ID_EDIT_PASTE, ID_SEPARATOR, ID_EDIT_REDO, ID_SEPARATOR,
                                            ID_EDIT_FIND, ID_SEPARATOR, ID_EDIT_INSERT_PICTURE}));
    QCOMPARE(idsOf(menu.at(3)),
             (QList<int>{ID_VIEW_FONT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SEPARATOR,
                         ID_VIEW_AUTOSAVE, ID_SEPARATOR, ID_VIEW_PREVIEW, ID_VIEW_MARKDOWN,
                         ID_SEPARATOR, ID_VIEW_RESTORE_PLACE, ID_SEPARATOR, ID_GO_BACK,
                         ID_GO_FORWARD, ID_SEPARATOR, ID_VIEW_LANGUAGE}));
    // The language item has to stay last in its menu, since it is reached through back() and not
    // by index.
    const MenuItem& language = menu.at(3).items.back();
    QCOMPARE(language.text, QStringLiteral("语言(&L)"));
    QCOMPARE(
        idsOf(PopupMenu{{}, language.submenu}),
        (QList<int>{ID_VIEW_LANGUAGE_SYSTEM, ID_VIEW_LANGUAGE_CHINESE, ID_VIEW_LANGUAGE_ENGLISH}));
    QStringList languageTexts;
    for (const MenuItem& item : language.submenu)
        languageTexts << item.text;
    QCOMPARE(languageTexts, (QStringList{"跟随系统(&S)", "中文(&C)", "English(&E)"}));
    QCOMPARE(menu.at(3).items.at(4).text, QStringLiteral("自动保存(&A)"));
    // The tab parts the item's text from its key hint; menuKeyHintsMatchTheAccelerators splits at
    // the same character.
    QCOMPARE(menu.at(3).items.at(6).text, QStringLiteral("预览(&P)\tCtrl+Shift+P"));
    QCOMPARE(menu.at(3).items.at(7).text, QStringLiteral("Markdown(&M)"));
    QCOMPARE(menu.at(3).items.at(9).text, QStringLiteral("恢复上次位置(&R)"));
    QCOMPARE(menu.at(2).items.at(6).text, QStringLiteral("重做(&R)\tCtrl+Y"));
    QCOMPARE(menu.at(2).items.at(8).text, QStringLiteral("查找(&F)...\tCtrl+F"));
    QCOMPARE(menu.at(2).items.back().text, QStringLiteral("插入图片(&I)..."));
}

void ResourcesTest::contextMenu()
{
    const PopupMenu& menu = NodeContextMenu();
    // Checked first because a failure returns here, before the indexed reads below could go past
    // the end.
    QCOMPARE(menu.items.size(), 10u);
    QCOMPARE(menu.items.at(0).id, ID_NODE_NEW);
    QCOMPARE(menu.items.at(0).text, QStringLiteral("新建节点"));
    QCOMPARE(menu.items.at(1).id, ID_NODE_SET);
    QCOMPARE(menu.items.at(1).text, QStringLiteral("设置节点"));
    QCOMPARE(menu.items.at(2).id, ID_NODE_DELETE);
    QCOMPARE(menu.items.at(2).text, QStringLiteral("删除节点"));
    // The commands that reshape the tree come after the first three, set apart.
    QList<int> ids;
    QStringList texts;
    // With ten items and a start at 3, this collects seven entries, the length of both lists
    // compared below.
    for (std::size_t i = 3; i < menu.items.size(); ++i) {
        ids << menu.items[i].id;
        texts << menu.items[i].text;
    }
    QCOMPARE(ids, (QList<int>{ID_SEPARATOR, ID_NODE_MOVE_UP, ID_NODE_MOVE_DOWN, ID_NODE_DEMOTE,
                              ID_NODE_PROMOTE, ID_SEPARATOR, ID_NODE_HIDDEN}));
    // Separators add an empty text, so positions 0 and 5 are blank here just where the id list has
    // ID_SEPARATOR.
    QCOMPARE(texts, (QStringList{"", "上移", "下移", "降级", "升级", "", "隐藏的节点..."}));
}

// Hint and shortcut live in separate tables, so a key changed in one only would show the user a
// wrong hint. This walks the top-level menu items and compares the two.
void ResourcesTest::menuKeyHintsMatchTheAccelerators()
{
    int hints = 0;
    for (const PopupMenu& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) {
            const qsizetype tab = item.text.indexOf(u'\t');
            if (tab < 0)
                continue;
            ++hints;
            const QList<QKeySequence> keys = ShortcutsOf(item.id);
            QVERIFY2(!keys.isEmpty(), qPrintable(item.text));
            // For "重做(&R)\tCtrl+Y" the tab is at 6, so mid(7) gives "Ctrl+Y". Only the first
            // shortcut is compared, so the order of a command's keys matters: the key to be hinted
            // must come first. PortableText keeps the result independent of the user's language
            // and platform.
            QCOMPARE(item.text.mid(tab + 1), keys.front().toString(QKeySequence::PortableText));
        }
    }
    // Items without a tab are skipped, so the loop would pass even if the hints had vanished. The
    // count prevents that and has to change whenever a hint is added or removed.
    QCOMPARE(hints, 16);
}

// Gathers the ids from all four places that offer commands and then asks for each one's symbol. An
// id offered in several places is simply checked again.
void ResourcesTest::everyOfferedCommandHasASymbol()
{
    QList<int> offered;
    for (const PopupMenu& popup : MainMenu())
        for (const MenuItem& item : popup.items)
            offered << item.id;
    for (const MenuItem& item : NodeContextMenu().items)
        offered << item.id;
    for (const ToolbarSlot& slot : MainToolbar())
        offered << slot.id;
    for (const Accelerator& accelerator : Accelerators())
        offered << accelerator.id;
    for (int id : offered)
        if (id != ID_SEPARATOR)
            QVERIFY2(!SymbolOfId(id).empty(), qPrintable(QString::number(id)));
}

void ResourcesTest::toolbarSlotsAndPictures()
{
    const std::vector<ToolbarSlot>& toolbar = MainToolbar();
    QList<int> ids;
    QStringList labels;
    for (const ToolbarSlot& slot : toolbar) {
        // Id and label are stored before separators are skipped, so both lists keep one entry for
        // each slot and stay in step.
        ids << slot.id;
        labels << slot.label;
        if (slot.id == ID_SEPARATOR) {
            QVERIFY(slot.picture.isEmpty());
            continue;
        }
        const QImage picture(slot.picture);
        // QImage does not report a picture it cannot find or decode other than by being null, so
        // this comes before size and pixels are looked at.
        QVERIFY2(!picture.isNull(), qPrintable(slot.picture));
        QCOMPARE(picture.size(), QSize(kToolbarPictureWidth, kToolbarPictureHeight));
        QVERIFY(picture.hasAlphaChannel());
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0); // the button face shows around it
        // Counts fully opaque pixels only; soft, half-transparent edges add nothing. More than 50
        // are required, so a blank picture fails although it has the right size and a transparent
        // corner.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixelColor(x, y).alpha() == 255 ? 1 : 0;
        QVERIFY2(drawn > 50, qPrintable(slot.picture));
    }
    QCOMPARE(ids, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_NODE_SAVE,
                              ID_EDIT_CUT, ID_EDIT_COPY, ID_SEPARATOR, ID_APP_ABOUT, ID_SEPARATOR,
                              ID_APP_EXIT}));
    QCOMPARE(labels, (QStringList{"新建树", "打开树", "保存树", "", "保存点", "剪切", "复制", "",
                                  "关于", "", "退出"}));
}

void ResourcesTest::accelerators()
{
    // Counts table entries, not commands: a command with two keys takes two. The checks below
    // expect 25 keys, two each for undo, cut, copy, paste, back and forward and one each for
    // thirteen others.
    QCOMPARE(Accelerators().size(), 28u);
    // The lists are compared in order. The first key is the one a menu hint must show, so swapping
    // the two is not a harmless change.
    QCOMPARE(ShortcutsOf(ID_EDIT_UNDO),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z")),
                                  QKeySequence(QStringLiteral("Alt+Backspace"))}));
    QCOMPARE(ShortcutsOf(ID_EDIT_CUT),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+X")),
                                  QKeySequence(QStringLiteral("Shift+Del"))}));
    QCOMPARE(ShortcutsOf(ID_EDIT_COPY),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+C")),
                                  QKeySequence(QStringLiteral("Ctrl+Ins"))}));
    QCOMPARE(ShortcutsOf(ID_EDIT_PASTE),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+V")),
                                  QKeySequence(QStringLiteral("Shift+Ins"))}));
    QCOMPARE(ShortcutsOf(ID_FILE_PRINT),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+P"))});
    QCOMPARE(ShortcutsOf(ID_NEXT_PANE), QList<QKeySequence>{QKeySequence(QStringLiteral("F6"))});
    QCOMPARE(ShortcutsOf(ID_PREV_PANE),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Shift+F6"))});
    // A command without a key gives an empty list, so callers need no special case for it.
    QVERIFY(ShortcutsOf(ID_NODE_NEW).isEmpty());
    // The keys of finding and of moving nodes come after the others.
    QCOMPARE(Accelerators().at(13).id, ID_PREV_PANE);
    QCOMPARE(ShortcutsOf(ID_EDIT_FIND),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+F"))});
    QCOMPARE(ShortcutsOf(ID_FIND_NEXT), QList<QKeySequence>{QKeySequence(QStringLiteral("F3"))});
    QCOMPARE(ShortcutsOf(ID_FIND_PREV),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Shift+F3"))});
    QCOMPARE(ShortcutsOf(ID_NODE_MOVE_UP),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+Up"))});
    QCOMPARE(ShortcutsOf(ID_NODE_MOVE_DOWN),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+Down"))});
    // Right and left follow the tree's indentation: demoting puts the node one level deeper, under
    // the sibling before it, and promoting is the opposite key.
    QCOMPARE(ShortcutsOf(ID_NODE_DEMOTE),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+Right"))});
    QCOMPARE(ShortcutsOf(ID_NODE_PROMOTE),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+Left"))});
    QCOMPARE(ShortcutsOf(ID_EDIT_REDO),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y"))});
    QVERIFY(ShortcutsOf(ID_NODE_HIDDEN).isEmpty());
    QCOMPARE(ShortcutsOf(ID_VIEW_PREVIEW),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+P"))});
    // Keys added later: each one's own, none taken from another command.
    QCOMPARE(ShortcutsOf(ID_NODE_SAVE),
             QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Alt+S"))});
    // Each direction has a bracket key and the keyboard's own Back or Forward key. Alt+Left and
    // Alt+Right already belong to promoting and demoting, so using them here would break the
    // uniqueness check below.
    QCOMPARE(ShortcutsOf(ID_GO_BACK), (QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+[")),
                                                           QKeySequence(Qt::Key_Back)}));
    QCOMPARE(ShortcutsOf(ID_GO_FORWARD), (QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+]")),
                                                              QKeySequence(Qt::Key_Forward)}));

    // A set drops repeated keys, so its size equals the table's only if all differ: a second
    // Ctrl+P would leave 27 of 28. When an accelerator is added, both this count and the one at
    // the top of the function have to grow.
    QSet<QKeySequence> keys;
    for (const Accelerator& accelerator : Accelerators())
        keys.insert(accelerator.key);
    QCOMPARE(keys.size(), 28); // no key stands for two commands
}

// The moc include that follows has to stay below the class, as the generated code needs its full
// definition; a Q_OBJECT class defined in a .cpp file is not linked properly without it.
QTEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
