<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AutoSaver</name>
    <message>
        <source>自动保存失败：%1</source>
        <translation>Autosave failed: %1</translation>
    </message>
</context>
<context>
    <name>CLeftView</name>
    <message>
        <source>节点树</source>
        <translation>Node tree</translation>
    </message>
    <message>
        <source>节点和它们的子节点</source>
        <translation>The nodes and their children</translation>
    </message>
</context>
<context>
    <name>CNodeSet</name>
    <message>
        <source>要导入的文件</source>
        <translation>File to import</translation>
    </message>
</context>
<context>
    <name>CPlumaroView</name>
    <message>
        <source>节点文件</source>
        <translation>Node file</translation>
    </message>
    <message>
        <source>当前节点的节点文件</source>
        <translation>The current node&apos;s note file</translation>
    </message>
</context>
<context>
    <name>CommandLayout</name>
    <message>
        <source>树(&amp;T)</source>
        <translation>&amp;Tree</translation>
    </message>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>历史版本(&amp;V)...</source>
        <translation>&amp;Versions...</translation>
    </message>
    <message>
        <source>最近树</source>
        <translation>Recent Trees</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>合并冲突副本(&amp;M)...</source>
        <translation>&amp;Merge Conflict Copies...</translation>
    </message>
    <message>
        <source>节点(&amp;N)</source>
        <translation>&amp;Node</translation>
    </message>
    <message>
        <source>新建(&amp;W)</source>
        <translation>Ne&amp;w</translation>
    </message>
    <message>
        <source>更改(&amp;M)</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>保存(S)</source>
        <translation>&amp;Save Note</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>上移(&amp;U)	Alt+Up</source>
        <translation>Move &amp;Up	Alt+Up</translation>
    </message>
    <message>
        <source>下移(&amp;O)	Alt+Down</source>
        <translation>Move D&amp;own	Alt+Down</translation>
    </message>
    <message>
        <source>降级(&amp;R)	Alt+Right</source>
        <translation>Demo&amp;te	Alt+Right</translation>
    </message>
    <message>
        <source>升级(&amp;L)	Alt+Left</source>
        <translation>&amp;Promote	Alt+Left</translation>
    </message>
    <message>
        <source>隐藏的节点(&amp;H)...</source>
        <translation>&amp;Hidden Nodes...</translation>
    </message>
    <message>
        <source>复制链接(&amp;K)</source>
        <translation>Copy Lin&amp;k</translation>
    </message>
    <message>
        <source>反向链接(&amp;B)...</source>
        <translation>&amp;Backlinks...</translation>
    </message>
    <message>
        <source>按名称排序子节点(&amp;P)</source>
        <translation>Sort Children by &amp;Name</translation>
    </message>
    <message>
        <source>按编码排序子节点(&amp;E)</source>
        <translation>Sort Children by &amp;Code</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>撤消(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>查找(&amp;F)...	Ctrl+F</source>
        <translation>&amp;Find...	Ctrl+F</translation>
    </message>
    <message>
        <source>插入图片(&amp;I)...</source>
        <translation>&amp;Insert Picture...</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>字体(&amp;F)</source>
        <translation>&amp;Font</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>自动保存(&amp;A)</source>
        <translation>&amp;Autosave</translation>
    </message>
    <message>
        <source>预览(&amp;P)	Ctrl+Shift+P</source>
        <translation>&amp;Preview	Ctrl+Shift+P</translation>
    </message>
    <message>
        <source>恢复上次位置(&amp;R)</source>
        <translation>&amp;Restore Last Place</translation>
    </message>
    <message>
        <source>后退(&amp;B)	Alt+[</source>
        <translation>&amp;Back	Alt+[</translation>
    </message>
    <message>
        <source>前进(&amp;G)	Alt+]</source>
        <translation>For&amp;ward	Alt+]</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>跟随系统(&amp;S)</source>
        <translation>&amp;Follow System</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)...</source>
        <translation>&amp;About Plumaro...</translation>
    </message>
    <message>
        <source>新建节点</source>
        <translation>New Node</translation>
    </message>
    <message>
        <source>设置节点</source>
        <translation>Change Node</translation>
    </message>
    <message>
        <source>删除节点</source>
        <translation>Delete Node</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>降级</source>
        <translation>Demote</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Promote</translation>
    </message>
    <message>
        <source>隐藏的节点...</source>
        <translation>Hidden Nodes...</translation>
    </message>
    <message>
        <source>新建树</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开树</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存树</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存点</source>
        <translation>Save Note</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Markdown(&amp;M)</source>
        <translation>&amp;Markdown</translation>
    </message>
</context>
<context>
    <name>CopyTrash</name>
    <message>
        <source>不能把 %1 移到回收站，它仍留在原处。</source>
        <translation>%1 could not be moved to the trash; it stays where it is.</translation>
    </message>
</context>
<context>
    <name>DesktopRegistration</name>
    <message>
        <source>系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。</source>
        <translation>The desktop registration has been removed, and the profile (if there was one) has been deleted too.</translation>
    </message>
    <message>
        <source>不是所有的系统注册项（或 INI 文件）都被移除。</source>
        <translation>Not all of the desktop registration (or the profile) could be removed.</translation>
    </message>
</context>
<context>
    <name>EditorLinks</name>
    <message>
        <source>没有节点的完整路径是 %1。</source>
        <translation>No node has the full path %1.</translation>
    </message>
    <message>
        <source>这个节点已不在树中。</source>
        <translation>This node is no longer in the tree.</translation>
    </message>
    <message>
        <source>已复制链接 %1</source>
        <translation>Link copied: %1</translation>
    </message>
</context>
<context>
    <name>FileErrorText</name>
    <message>
        <source>没有找到 %1。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>%1 中包含无效的路径。</source>
        <translation>%1 contains an invalid path.</translation>
    </message>
    <message>
        <source>无法打开 %1 因为太多文件已被打开。</source>
        <translation>%1 cannot be opened because too many files are open.</translation>
    </message>
    <message>
        <source>对 %1 的存取被拒绝。</source>
        <translation>Access to %1 was denied.</translation>
    </message>
    <message>
        <source>一个无效的文件柄与 %1 相关联。</source>
        <translation>An invalid file handle is associated with %1.</translation>
    </message>
    <message>
        <source>该目录已满，无法创建 %1。</source>
        <translation>The folder is full; %1 cannot be created.</translation>
    </message>
    <message>
        <source>在存取 %1 时一个硬件输入/输出错误被报告。</source>
        <translation>A hardware input/output error was reported while accessing %1.</translation>
    </message>
    <message>
        <source>在存取 %1 时发生共享违例。</source>
        <translation>A sharing violation occurred while accessing %1.</translation>
    </message>
    <message>
        <source>在存取 %1 时发生锁违例。</source>
        <translation>A lock violation occurred while accessing %1.</translation>
    </message>
    <message>
        <source>在存取 %1 时磁盘已满。</source>
        <translation>The disk was full while accessing %1.</translation>
    </message>
    <message>
        <source>试图越过其尾端对 %1 进行读写。</source>
        <translation>An attempt was made to read or write past the end of %1.</translation>
    </message>
    <message>
        <source>%1 太大，无法读入内存。</source>
        <translation>%1 is too large to be read into memory.</translation>
    </message>
    <message>
        <source>%1 是一个文件夹。</source>
        <translation>%1 is a folder.</translation>
    </message>
    <message>
        <source>在对 %1 进行访问时发生了一个不明错误。</source>
        <translation>An unknown error occurred while accessing %1.</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容</source>
        <translation>Find what</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>复制为链接</source>
        <translation>Copy as Link</translation>
    </message>
    <message>
        <source>全部复制为链接</source>
        <translation>Copy All as Links</translation>
    </message>
    <message>
        <source>搜索范围：</source>
        <translation>Search in:</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Node names</translation>
    </message>
    <message>
        <source>节点文件</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>两者</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>找不到匹配的节点。</source>
        <translation>No matching nodes found.</translation>
    </message>
    <message>
        <source>%1 个节点，共 %2 处匹配</source>
        <translation>%1 nodes, %2 matches in all</translation>
    </message>
    <message>
        <source>；%1 个节点文件无法读取</source>
        <translation>; %1 notes could not be read</translation>
    </message>
    <message>
        <source>查找内容中有代码页不能表示的字符，找不到任何内容。</source>
        <translation>The search text holds characters the code page cannot represent, so nothing can be found.</translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>Find results</translation>
    </message>
    <message>
        <source>搜索范围</source>
        <translation>Search scope</translation>
    </message>
    <message>
        <source>查找的结果</source>
        <translation>The results of the search</translation>
    </message>
    <message>
        <source>替换内容</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>替换为：</source>
        <translation>Replace with:</translation>
    </message>
</context>
<context>
    <name>FindResults</name>
    <message>
        <source>(不在树中)</source>
        <translation>(not in the tree)</translation>
    </message>
</context>
<context>
    <name>FrameStatusBar</name>
    <message>
        <source>笔记未保存</source>
        <translation>Note not saved</translation>
    </message>
    <message>
        <source>笔记已保存</source>
        <translation>Note saved</translation>
    </message>
    <message>
        <source>树未保存</source>
        <translation>Tree not saved</translation>
    </message>
    <message>
        <source>树已保存</source>
        <translation>Tree saved</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>笔记和树是否已保存</source>
        <translation>Whether the note and the tree are saved</translation>
    </message>
    <message>
        <source>大写锁定</source>
        <translation>Caps Lock</translation>
    </message>
    <message>
        <source>数字锁定</source>
        <translation>Num Lock</translation>
    </message>
    <message>
        <source>滚动锁定</source>
        <translation>Scroll Lock</translation>
    </message>
</context>
<context>
    <name>HiddenNodesDialog</name>
    <message>
        <source>（顶层）</source>
        <translation>(top level)</translation>
    </message>
    <message>
        <source>隐藏的节点</source>
        <translation>Hidden Nodes</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>笔记文件</source>
        <translation>Note file</translation>
    </message>
    <message>
        <source>笔记的第一行</source>
        <translation>First line of the note</translation>
    </message>
    <message>
        <source>挂到当前节点下(&amp;A)</source>
        <translation>&amp;Attach Under Current Node</translation>
    </message>
    <message>
        <source>从索引中移除(&amp;R)</source>
        <translation>&amp;Remove from Index</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>位置：</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>%1 个节点</source>
        <translation>%1 nodes</translation>
    </message>
    <message>
        <source>当前节点：</source>
        <translation>Current node:</translation>
    </message>
    <message>
        <source>当前节点不在树中，不能挂接。</source>
        <translation>The current node is not in the tree; nothing can be attached to it.</translation>
    </message>
    <message>
        <source>索引中的节点都在树中。</source>
        <translation>Every node of the index is in the tree.</translation>
    </message>
    <message>
        <source>这 %1 个节点在索引中，但不在树中：它们等着的位置上没有节点。可以把一组节点挂到当前节点下，或者从索引中移除。</source>
        <translation>These %1 nodes are in the index but not in the tree: no node stands at the position they wait for. You can attach a group under the current node, or remove it from the index.</translation>
    </message>
    <message>
        <source>按等着的位置分组</source>
        <translation>Grouped by the place they wait for</translation>
    </message>
</context>
<context>
    <name>HistoryKeeper</name>
    <message>
        <source>历史数据库已损坏，已改名为 %1，另建了新的。</source>
        <translation>The history database was damaged; it was renamed %1 and a new one was made.</translation>
    </message>
    <message>
        <source>历史版本未能整理：%1。</source>
        <translation>The versions could not be tidied: %1.</translation>
    </message>
    <message>
        <source>历史版本未能保存：%1。</source>
        <translation>The version could not be kept: %1.</translation>
    </message>
    <message>
        <source>无法打开 %1</source>
        <translation>cannot open %1</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>%1 被其他程序占用</source>
        <translation>%1 is in use by another program</translation>
    </message>
    <message>
        <source>%1 是只读的</source>
        <translation>%1 is read-only</translation>
    </message>
    <message>
        <source>%1 已损坏</source>
        <translation>%1 is damaged</translation>
    </message>
    <message>
        <source>%1 由更新版本的 Plumaro 建立</source>
        <translation>%1 was made by a newer version of Plumaro</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>保存太频繁，来不及记录</source>
        <translation>saves come too fast to be recorded</translation>
    </message>
    <message>
        <source>读写 %1 出错</source>
        <translation>error reading or writing %1</translation>
    </message>
</context>
<context>
    <name>HistoryPrompts</name>
    <message>
        <source>历史版本</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>历史数据库已损坏，已改名为 %1 留存；以后的版本记在新的数据库中。</source>
        <translation>The history database is damaged; it was kept as %1, and later versions go into a new database.</translation>
    </message>
    <message>
        <source>无法读取历史版本：历史数据库 %1 打不开，或正被别的程序占用。</source>
        <translation>The versions cannot be read: the history database %1 cannot be opened or is in use by another program.</translation>
    </message>
</context>
<context>
    <name>IndexChangeWatcher</name>
    <message>
        <source>索引文件已被其他程序修改，已重新载入。</source>
        <translation>The index file was changed by another program and has been reloaded.</translation>
    </message>
    <message>
        <source>索引文件已被其他程序修改，保存时将合并。</source>
        <translation>The index file was changed by another program; the changes will be merged when you save.</translation>
    </message>
    <message>
        <source>索引文件 %1 已不在磁盘上。树仍保留，保存时将重新写入。</source>
        <translation>The index file %1 is no longer on disk. The tree is kept and will be written again when you save.</translation>
    </message>
    <message>
        <source>索引文件 %1 已被一个文件夹取代。树仍保留，请用“另存为”保存。</source>
        <translation>The index file %1 has been replaced by a folder. The tree is kept; save it with “Save As”.</translation>
    </message>
    <message>
        <source>索引文件已被其他程序修改，但无法读取：%1</source>
        <translation>The index file was changed by another program but cannot be read: %1</translation>
    </message>
    <message>
        <source>已与其他程序对索引文件的修改合并。</source>
        <translation>Merged with another program’s changes to the index file.</translation>
    </message>
    <message>
        <source>已与其他程序对索引文件的修改合并，%1 个节点有冲突。</source>
        <translation>Merged with another program’s changes to the index file; %1 nodes conflict.</translation>
    </message>
</context>
<context>
    <name>IndexCopyMerger</name>
    <message>
        <source>合并冲突副本</source>
        <translation>Merge Conflict Copies</translation>
    </message>
    <message>
        <source>发现 %1 个冲突副本。</source>
        <translation>%1 conflict copies found.</translation>
    </message>
    <message>
        <source>%1 不是索引文件，没有合并，仍留在原处。</source>
        <translation>%1 is not an index file; it was not merged and stays where it is.</translation>
    </message>
    <message>
        <source>已把 %1 合并到树中。</source>
        <translation>%1 has been merged into the tree.</translation>
    </message>
    <message>
        <source>下列节点两边都改过，两边的都保留了：</source>
        <translation>These nodes were changed on both sides; both versions were kept:</translation>
    </message>
    <message>
        <source>要把这个冲突副本移到回收站吗？</source>
        <translation>Move this conflict copy to the trash?</translation>
    </message>
</context>
<context>
    <name>IndexDocumentManager</name>
    <message>
        <source>节点文件已经改变，是否保存？</source>
        <translation>The note has changed. Save it?</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>以下节点在两处都被修改，另一处的版本已作为同级节点保留：
</source>
        <translation>These nodes were changed in both places; the other version was kept as a sibling node:
</translation>
    </message>
    <message>
        <source>以下节点在一处被删除、在另一处被修改，已保留修改后的版本：
</source>
        <translation>These nodes were deleted in one place and changed in the other; the changed version was kept:
</translation>
    </message>
    <message>
        <source>……另有 %1 个
</source>
        <translation>…and %1 more
</translation>
    </message>
</context>
<context>
    <name>IndexMarkKeeper</name>
    <message>
        <source>此索引已在另一个 Plumaro 窗口中打开。</source>
        <translation>This index is already open in another Plumaro window.</translation>
    </message>
    <message>
        <source>切换到该窗口</source>
        <translation>Switch to That Window</translation>
    </message>
    <message>
        <source>仍然打开</source>
        <translation>Open Anyway</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>此索引正在 %1@%2 上编辑（自 %3）。</source>
        <translation>This index is being edited by %1@%2 (since %3).</translation>
    </message>
</context>
<context>
    <name>LeftView</name>
    <message>
        <source>节点文件已经改变，是否保存？</source>
        <translation>The note has changed. Save it?</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Delete Failed</translation>
    </message>
    <message>
        <source>当前节点不存在，无法删除!</source>
        <translation>There is no current node to delete!</translation>
    </message>
    <message>
        <source>根节点不能删除!</source>
        <translation>The top node cannot be deleted!</translation>
    </message>
    <message>
        <source>删除后不可恢复哦，你真的要删除吗?</source>
        <translation>This cannot be undone once deleted. Do you really want to delete it?</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm Delete</translation>
    </message>
</context>
<context>
    <name>LinkFollower</name>
    <message>
        <source>有 %1 个节点文件中的 %2 处链接指向此节点，是否更新这些链接？</source>
        <translation>%2 links in %1 notes point to this node. Update these links?</translation>
    </message>
    <message>
        <source>更新链接</source>
        <translation>Update Links</translation>
    </message>
    <message>
        <source>以下节点文件无法写入，其中的链接没有更新：
%1</source>
        <translation>These notes could not be written; their links were not updated:
%1</translation>
    </message>
    <message>
        <source>以下节点文件无法写入，或在更新链接后又被改变，其中的链接没有还原：
%1</source>
        <translation>These notes could not be written, or were changed again after their links were updated; their links were not put back:
%1</translation>
    </message>
    <message>
        <source>查找链接</source>
        <translation>Finding links</translation>
    </message>
</context>
<context>
    <name>MainFrm</name>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>%1 个节点不在树中</source>
        <translation>%1 nodes are not in the tree</translation>
    </message>
</context>
<context>
    <name>MarkdownCommands</name>
    <message>
        <source>没有节点的路径是 %1</source>
        <translation>No node has the path %1</translation>
    </message>
</context>
<context>
    <name>NewNode</name>
    <message>
        <source>新建失败</source>
        <translation>New Node Failed</translation>
    </message>
    <message>
        <source>新建节点</source>
        <translation>New Node</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>节点名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>位  置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>节点内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>从文件导入</source>
        <translation>Import from file</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>请选择你要导入的文件!</source>
        <translation>Please choose the file you want to import!</translation>
    </message>
</context>
<context>
    <name>NodeCommands</name>
    <message>
        <source>没有这个父节点，节点不能创建！</source>
        <translation>There is no such parent node; the node cannot be created!</translation>
    </message>
    <message>
        <source>没有节点可以更改!</source>
        <translation>There is no node to change!</translation>
    </message>
    <message>
        <source>无节点</source>
        <translation>No Node</translation>
    </message>
    <message>
        <source>你的操作不可撤消哦，你真的要放弃以前的文档吗?</source>
        <translation>This cannot be undone. Do you really want to give up the previous note?</translation>
    </message>
    <message>
        <source>确认替换</source>
        <translation>Confirm Replace</translation>
    </message>
    <message>
        <source>这个位置已经有同名的节点，节点不能创建！</source>
        <translation>A node of this name is already at this position; the node cannot be created!</translation>
    </message>
    <message>
        <source>有不在树中的节点用着这个位置，节点不能创建！</source>
        <translation>A node out of the tree holds this position; the node cannot be created!</translation>
    </message>
    <message>
        <source>父节点与另一个节点同名同位置，节点不能创建在它下面！</source>
        <translation>The parent node has the name and position of another node; no node can be created below it!</translation>
    </message>
    <message>
        <source>这个位置已经有同名的节点，节点不能改成这个名称！</source>
        <translation>A node of this name is already at this position; the node cannot be renamed to it!</translation>
    </message>
    <message>
        <source>有不在树中的节点用着这个位置，节点不能改成这个名称！</source>
        <translation>A node out of the tree holds this position; the node cannot be renamed to it!</translation>
    </message>
    <message>
        <source>父节点与另一个节点同名同位置，节点不能改名！</source>
        <translation>The parent node has the name and position of another node; the node cannot be renamed!</translation>
    </message>
    <message>
        <source>创建文件</source>
        <translation>Creating the file </translation>
    </message>
    <message>
        <source>失败!</source>
        <translation> failed!</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importing the file </translation>
    </message>
    <message>
        <source>失败！</source>
        <translation> failed!</translation>
    </message>
</context>
<context>
    <name>NodeFieldRules</name>
    <message>
        <source>节点名称不能包含制表符或换行符!</source>
        <translation>A node name cannot contain tabs or line breaks!</translation>
    </message>
    <message>
        <source>节点位置不能包含制表符或换行符!</source>
        <translation>A node position cannot contain tabs or line breaks!</translation>
    </message>
    <message>
        <source>请完成节点内容!</source>
        <translation>Please fill in the node!</translation>
    </message>
</context>
<context>
    <name>NodeSet</name>
    <message>
        <source>改名失败</source>
        <translation>Rename Failed</translation>
    </message>
    <message>
        <source>设置节点</source>
        <translation>Change Node</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>节点位置:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>节点名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>节点内容:</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Detach</translation>
    </message>
    <message>
        <source>请选择你要导入的文件!</source>
        <translation>Please choose the file you want to import!</translation>
    </message>
</context>
<context>
    <name>NoteCompareDialog</name>
    <message>
        <source>比较冲突副本</source>
        <translation>Compare Conflict Copy</translation>
    </message>
    <message>
        <source>当前的节点文件</source>
        <translation>Current note</translation>
    </message>
    <message>
        <source>冲突副本</source>
        <translation>Conflict copy</translation>
    </message>
</context>
<context>
    <name>NoteCopyBar</name>
    <message>
        <source>此节点文件有冲突副本。</source>
        <translation>This note has a conflict copy.</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>用副本</source>
        <translation>Use Copy</translation>
    </message>
    <message>
        <source>合并到当前</source>
        <translation>Merge into Current</translation>
    </message>
    <message>
        <source>移到回收站</source>
        <translation>Move to Trash</translation>
    </message>
</context>
<context>
    <name>NoteCopyOffer</name>
    <message>
        <source>冲突副本</source>
        <translation>Conflict Copy</translation>
    </message>
    <message>
        <source>======== 冲突副本 ========</source>
        <translation>======== Conflict copy ========</translation>
    </message>
    <message>
        <source>======== 冲突副本结束 ========</source>
        <translation>======== End of conflict copy ========</translation>
    </message>
</context>
<context>
    <name>NotePreview</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>当前节点文件按 Markdown 排版的样子</source>
        <translation>The current note laid out as Markdown</translation>
    </message>
</context>
<context>
    <name>NoteVersions</name>
    <message>
        <source>节点的历史版本</source>
        <translation>Versions of the Note</translation>
    </message>
    <message>
        <source>标着“+”的行只在这个版本中，标着“-”的行只在编辑器现在的文字中。</source>
        <translation>Lines marked “+” are only in this version; lines marked “-” only in the editor’s text as it is now.</translation>
    </message>
    <message>
        <source>这个版本已损坏：它的内容缺失或与记录的不符，不能恢复，也不能复制。</source>
        <translation>This version is damaged: its content is missing or does not match its record, so it can be neither restored nor copied.</translation>
    </message>
    <message>
        <source>这个节点文件太大，编辑器只显示了它的一部分，不能在编辑器中恢复版本。可以用“复制”取出版本的文字。</source>
        <translation>This note is too large: the editor shows only part of it, so a version cannot be restored in the editor. Use “Copy” to take the version’s text.</translation>
    </message>
    <message>
        <source>这个版本太长，编辑器放不下，不能恢复。可以用“复制”取出它的文字。</source>
        <translation>This version is too long for the editor and cannot be restored. Use “Copy” to take its text.</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>与前一版本相比第一处不同的行</source>
        <translation>First line that differs from the previous version</translation>
    </message>
    <message>
        <source>恢复此版本(&amp;R)</source>
        <translation>&amp;Restore This Version</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>版本的内容</source>
        <translation>The version&apos;s content</translation>
    </message>
</context>
<context>
    <name>NotebookExporter</name>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出失败。</source>
        <translation>The export failed.</translation>
    </message>
    <message>
        <source>导出已完成，但有 %1 个节点文件未能读出，导出的文件中已注明。</source>
        <translation>The export is done, but %1 notes could not be read; the exported file says where.</translation>
    </message>
    <message>
        <source>导出已完成，但有 %1 个图片未能复制到 %2 中。</source>
        <translation>The export is done, but %1 pictures could not be copied into %2.</translation>
    </message>
    <message>
        <source>%1 是正在导出的索引文件，不能用作导出的文件。</source>
        <translation>%1 is the index file being exported and cannot be the export’s file.</translation>
    </message>
    <message>
        <source>%1 是第 %2 行节点的节点文件 %3，不能用作导出的文件。</source>
        <translation>%1 is the note file %3 of the node on line %2 and cannot be the export’s file.</translation>
    </message>
    <message>
        <source>Markdown 文件 (*.md)</source>
        <translation>Markdown files (*.md)</translation>
    </message>
    <message>
        <source>HTML 文件 (*.html)</source>
        <translation>HTML files (*.html)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>HTML 文件，节点文件按 Markdown 排版 (*.html)</source>
        <translation>HTML files, notes set as Markdown (*.html)</translation>
    </message>
</context>
<context>
    <name>NotebookFinder</name>
    <message>
        <source>正在查找… 已找到 %1 个节点</source>
        <translation>Searching… %1 nodes found</translation>
    </message>
    <message>
        <source>查找失败。</source>
        <translation>The search failed.</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>这个节点已不在树中。</source>
        <translation>This node is no longer in the tree.</translation>
    </message>
    <message>
        <source>匹配位于节点文件中未显示的部分（前 61439 字节之后）。</source>
        <translation>The match lies in the part of the note that is not shown (after its first 61439 bytes).</translation>
    </message>
</context>
<context>
    <name>NotebookReplacer</name>
    <message>
        <source>替换内容中有代码页不能表示的字符，不能替换。</source>
        <translation>The replacement holds characters the code page cannot represent, so nothing is replaced.</translation>
    </message>
    <message>
        <source>没有可替换的匹配。</source>
        <translation>There are no matches to replace.</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>还原替换</source>
        <translation>Undo replace</translation>
    </message>
    <message>
        <source>以下节点文件无法写入，或在替换后又被改变，其中的替换没有还原：
%1</source>
        <translation>The following notes could not be written, or were changed after the replace; their replacements were not taken back:
%1</translation>
    </message>
    <message>
        <source>以下节点文件无法读取或写入，其中的匹配没有替换：
%1</source>
        <translation>The following notes could not be read or written; their matches were not replaced:
%1</translation>
    </message>
    <message>
        <source>以下节点的新名称与别的节点冲突，或不能作为节点名称，没有改名：
%1</source>
        <translation>The following nodes were not renamed: the new name clashes with another node, or cannot be a node name:
%1</translation>
    </message>
    <message>
        <source>已替换 %1 处匹配。</source>
        <translation>%1 matches replaced.</translation>
    </message>
    <message>
        <source>有 %1 个节点文件中的 %2 处匹配，是否全部替换？</source>
        <translation>There are %2 matches in %1 notes. Replace them all?</translation>
    </message>
    <message>
        <source>有 %1 个节点名称中的 %2 处匹配，是否全部替换？</source>
        <translation>There are %2 matches in %1 node names. Replace them all?</translation>
    </message>
    <message>
        <source>有 %1 个节点文件中的 %2 处匹配和 %3 个节点名称中的 %4 处匹配，是否全部替换？</source>
        <translation>There are %2 matches in %1 notes and %4 matches in %3 node names. Replace them all?</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
</context>
<context>
    <name>PictureInserter</name>
    <message>
        <source>插入图片</source>
        <translation>Insert Picture</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.gif *.svg *.webp)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.gif *.svg *.webp)</translation>
    </message>
    <message>
        <source>无法读取图片文件“%1”。</source>
        <translation>The picture file “%1” cannot be read.</translation>
    </message>
    <message>
        <source>“%1”不是图片，未插入。</source>
        <translation>“%1” is not a picture; nothing was inserted.</translation>
    </message>
    <message>
        <source>剪贴板上的图片无法存为 PNG，未插入。</source>
        <translation>The picture on the clipboard cannot be stored as PNG; nothing was inserted.</translation>
    </message>
</context>
<context>
    <name>Plumaro</name>
    <message>
        <source>没有找到设置文件 Plumaro.ini。是否在 %1 建立新的笔记本？
设置文件将保存为 %2。</source>
        <translation>No settings file Plumaro.ini was found. Make a new notebook in %1?
The settings file will be saved as %2.</translation>
    </message>
    <message>
        <source>关于 Plumaro</source>
        <translation>About Plumaro</translation>
    </message>
    <message>
        <source>确    定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>笔记编辑器 Plumaro 1.0</source>
        <translation>Plumaro 1.0 note editor</translation>
    </message>
    <message>
        <source>版本 %1 · GPL-3.0-or-later</source>
        <translation>Version %1 · GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>新的界面语言将在下次启动 Plumaro 时生效。</source>
        <translation>The new language takes effect the next time Plumaro starts.</translation>
    </message>
    <message>
        <source>无法写入配置文件 %1，语言的选择没有保存。</source>
        <translation>The profile %1 cannot be written; the language chosen was not kept.</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>无法写入恢复文件：%1</source>
        <translation>The recovery file cannot be written: %1</translation>
    </message>
    <message>
        <source>Plumaro 的图标</source>
        <translation>The Plumaro icon</translation>
    </message>
</context>
<context>
    <name>PlumaroDoc</name>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>树已经被改变了，你要放弃修改吗？</source>
        <translation>The tree has been changed. Do you want to discard the changes?</translation>
    </message>
    <message>
        <source>节点文件已经改变，你要保存所做的修改吗？</source>
        <translation>The note has changed. Do you want to save your changes?</translation>
    </message>
    <message>
        <source>文件太大，只截取前面部分！</source>
        <translation>The file is too large; only its first part is shown!</translation>
    </message>
    <message>
        <source>文件错误</source>
        <translation>File Error</translation>
    </message>
    <message>
        <source>节点文件已被其他程序修改，是否重新载入？</source>
        <translation>The note was changed by another program. Reload it?</translation>
    </message>
    <message>
        <source>文件已改变</source>
        <translation>File Changed</translation>
    </message>
    <message>
        <source>当前节点不存在，输入的文字无法保存!</source>
        <translation>There is no current node; the text typed cannot be saved!</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save Failed</translation>
    </message>
</context>
<context>
    <name>PreviewPictures</name>
    <message>
        <source>图片不在笔记本的文件夹中</source>
        <translation>The picture is not in the notebook’s folder</translation>
    </message>
    <message>
        <source>图片不在笔记本的文件夹中：</source>
        <translation>Picture outside the notebook’s folder: </translation>
    </message>
    <message>
        <source>找不到图片：</source>
        <translation>Picture not found: </translation>
    </message>
    <message>
        <source>不是图片：</source>
        <translation>Not a picture: </translation>
    </message>
    <message>
        <source>图片无法显示：</source>
        <translation>Picture cannot be shown: </translation>
    </message>
    <message>
        <source>正在读取图片：</source>
        <translation>Reading picture: </translation>
    </message>
</context>
<context>
    <name>ProgressPane</name>
    <message>
        <source>%1：已完成 %2，共 %3</source>
        <translation>%1: %2 of %3 done</translation>
    </message>
    <message>
        <source>%1：已完成 %2</source>
        <translation>%1: %2 done</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>RecentFileList</name>
    <message>
        <source>最近树</source>
        <translation>Recent Trees</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>丢弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>
（索引文件 %1）</source>
        <translation>
(index file %1)</translation>
    </message>
    <message>
        <source>树的修改</source>
        <translation>changes to the tree</translation>
    </message>
    <message>
        <source>节点“%1”的文件</source>
        <translation>the note of node “%1”</translation>
    </message>
    <message>
        <source>节点文件</source>
        <translation>the note</translation>
    </message>
    <message>
        <source>发现上次未保存的修改（%1，%2）。是否恢复？</source>
        <translation>Unsaved changes from last time were found (%1, %2). Restore them?</translation>
    </message>
    <message>
        <source>和</source>
        <translation> and </translation>
    </message>
    <message>
        <source>
此后索引文件已被其他程序修改。</source>
        <translation>
The index file has since been changed by another program.</translation>
    </message>
    <message>
        <source>
此后节点文件已被其他程序修改。</source>
        <translation>
The note has since been changed by another program.</translation>
    </message>
    <message>
        <source>恢复文件 %1 无法使用（%2），已保留原样。</source>
        <translation>The recovery file %1 cannot be used (%2); it has been left as it is.</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>在左边的树中按 Insert 键，或选“节点 › 新建”，添加节点；F2 更改，Delete 删除。<byte value="xd"/>
这棵树保存在 %1，笔记保存在 %2NoteDAT/ 中。<byte value="xd"/>
按 Ctrl+S 保存树，按 Ctrl+Alt+S 保存这篇笔记。<byte value="xd"/>
</source>
        <translation>Press Insert in the tree on the left, or choose “Node › New”, to add a node; F2 changes it, Delete deletes it.<byte value="xd"/>
This tree is saved in %1, the notes in %2NoteDAT/.<byte value="xd"/>
Press Ctrl+S to save the tree, Ctrl+Alt+S to save this note.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>我的笔记</source>
        <translation>My Notes</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Plumaro

NoteIndex
NoteIndex 文件 (*.nid)
.nid
Plumaro.Document
Plumaro Index Document</source>
        <translation>Plumaro

NoteIndex
NoteIndex files (*.nid)
.nid
Plumaro.Document
Plumaro Index Document</translation>
    </message>
    <message>
        <source>为没有文件的节点设置新文件</source>
        <translation>Rename the current node, or give it a new note</translation>
    </message>
    <message>
        <source>删除当前节点</source>
        <translation>Delete the current node</translation>
    </message>
    <message>
        <source>保存编辑的节点文件</source>
        <translation>Save the note being edited</translation>
    </message>
    <message>
        <source>重新设置字体</source>
        <translation>Choose the note font</translation>
    </message>
    <message>
        <source>在所有节点的名称和节点文件中查找文字
查找</source>
        <translation>Find text in the names and notes of every node
Find</translation>
    </message>
    <message>
        <source>转到下一个查找结果
查找下一个</source>
        <translation>Go to the next search result
Find Next</translation>
    </message>
    <message>
        <source>转到上一个查找结果
查找上一个</source>
        <translation>Go to the previous search result
Find Previous</translation>
    </message>
    <message>
        <source>把当前节点移到前一个同级节点之前</source>
        <translation>Move the current node before its previous sibling</translation>
    </message>
    <message>
        <source>把当前节点移到后一个同级节点之后</source>
        <translation>Move the current node after its next sibling</translation>
    </message>
    <message>
        <source>把当前节点变为前一个同级节点的最后一个子节点</source>
        <translation>Make the current node the last child of its previous sibling</translation>
    </message>
    <message>
        <source>把当前节点变为其父节点的下一个同级节点</source>
        <translation>Make the current node the next sibling of its parent</translation>
    </message>
    <message>
        <source>列出索引中不在树中的节点，把它们挂回树中或从索引中移除</source>
        <translation>List the nodes of the index that are not in the tree, to attach them again or remove them from the index</translation>
    </message>
    <message>
        <source>重做最后一步撤消的操作
重做</source>
        <translation>Redo the last action undone
Redo</translation>
    </message>
    <message>
        <source>将整个树连同节点文件导出为 Markdown、HTML 或文本文件
导出</source>
        <translation>Export the whole tree with its notes as a Markdown, HTML or text file
Export</translation>
    </message>
    <message>
        <source>自动保存修改过的节点文件和树，不再询问
自动保存</source>
        <translation>Save changed notes and the tree automatically, without asking
Autosave</translation>
    </message>
    <message>
        <source>列出当前节点文件保存过的版本，恢复或复制其中一个</source>
        <translation>List the saved versions of the current note, to restore or copy one</translation>
    </message>
    <message>
        <source>列出索引文件保存过的版本，恢复或另存其中一个</source>
        <translation>List the saved versions of the index file, to restore one or save it under another name</translation>
    </message>
    <message>
        <source>把同步工具留下的索引冲突副本合并到树中
合并冲突副本</source>
        <translation>Merge the conflict copies of the index that sync tools left into the tree
Merge Conflict Copies</translation>
    </message>
    <message>
        <source>在编辑器中显示节点文件的 Markdown 格式
Markdown</source>
        <translation>Show the note’s Markdown formatting in the editor
Markdown</translation>
    </message>
    <message>
        <source>把指向当前节点的链接复制到剪贴板
复制链接</source>
        <translation>Copy a link to the current node to the clipboard
Copy Link</translation>
    </message>
    <message>
        <source>列出节点文件中有指向当前节点的链接的节点
反向链接</source>
        <translation>List the nodes whose notes link to the current node
Backlinks</translation>
    </message>
    <message>
        <source>在编辑器旁显示按 Markdown 排版的节点文件
预览</source>
        <translation>Show the note set as Markdown beside the editor
Preview</translation>
    </message>
    <message>
        <source>把一个图片文件存入笔记本，并在光标处插入它
插入图片</source>
        <translation>Store a picture file in the notebook and insert it at the cursor
Insert Picture</translation>
    </message>
    <message>
        <source>打开笔记本时回到上次的节点、展开的项和笔记中的位置
恢复上次位置</source>
        <translation>When a notebook opens, go back to the last node, the expanded items and the place in the note
Restore Last Place</translation>
    </message>
    <message>
        <source>回到之前看过的节点
后退</source>
        <translation>Go back to the node viewed before
Back</translation>
    </message>
    <message>
        <source>前进到后退前看过的节点
前进</source>
        <translation>Go forward to the node viewed before going back
Forward</translation>
    </message>
    <message>
        <source>按名称排列当前节点的子节点：汉字按拼音，字母按字母表</source>
        <translation>Sort the current node’s children by name: Chinese by pinyin, letters alphabetically</translation>
    </message>
    <message>
        <source>按名称的编码顺序排列当前节点的子节点</source>
        <translation>Sort the current node’s children by the code order of their names</translation>
    </message>
    <message>
        <source>选择界面的语言，下次启动时生效</source>
        <translation>Choose the language of the program; it takes effect at the next start</translation>
    </message>
    <message>
        <source>使用桌面的语言：中文环境下为中文，其他为英文</source>
        <translation>Use the desktop’s language: Chinese on a Chinese desktop, English on any other</translation>
    </message>
    <message>
        <source>总是使用中文界面</source>
        <translation>Always use Chinese</translation>
    </message>
    <message>
        <source>总是使用英文界面</source>
        <translation>Always use English</translation>
    </message>
    <message>
        <source>Plumaro</source>
        <translation>Plumaro</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>建立新文档
新建</source>
        <translation>Create a new tree
New</translation>
    </message>
    <message>
        <source>打开一个现有文档
打开</source>
        <translation>Open an existing tree
Open</translation>
    </message>
    <message>
        <source>保存活动文档
保存</source>
        <translation>Save the tree
Save</translation>
    </message>
    <message>
        <source>将活动文档以一个新文件名保存
另存为</source>
        <translation>Save the tree under a new name
Save As</translation>
    </message>
    <message>
        <source>打印活动文档
打印</source>
        <translation>Print the tree
Print</translation>
    </message>
    <message>
        <source>打开该文档</source>
        <translation>Open this tree</translation>
    </message>
    <message>
        <source>复制被选对象并将其置于剪贴板上
复制</source>
        <translation>Copy the selection to the clipboard
Copy</translation>
    </message>
    <message>
        <source>剪切被选对象并将其置于剪贴板上
剪切</source>
        <translation>Cut the selection to the clipboard
Cut</translation>
    </message>
    <message>
        <source>插入剪贴板内容
粘贴</source>
        <translation>Insert the clipboard’s contents
Paste</translation>
    </message>
    <message>
        <source>撤消最后一步操作
撤消</source>
        <translation>Undo the last action
Undo</translation>
    </message>
    <message>
        <source>显示程序信息，版本号和版权
关于</source>
        <translation>Show the program’s information, version and licence
About</translation>
    </message>
    <message>
        <source>退出应用程序；提示保存文档
退出</source>
        <translation>Quit the program; asks to save your work
Exit</translation>
    </message>
    <message>
        <source>切换到下一个窗格
下一窗格</source>
        <translation>Switch to the next pane
Next Pane</translation>
    </message>
    <message>
        <source>切换回前一个窗格
前一窗格</source>
        <translation>Switch back to the previous pane
Previous Pane</translation>
    </message>
    <message>
        <source>大写</source>
        <translation>CAP</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>SCRL</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏
显隐工具栏</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏
显隐状态栏</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>改变窗口大小</source>
        <translation>Change the window’s size</translation>
    </message>
    <message>
        <source>改变窗口位置</source>
        <translation>Change the window’s position</translation>
    </message>
    <message>
        <source>将窗口缩小成图标</source>
        <translation>Reduce the window to an icon</translation>
    </message>
    <message>
        <source>把窗口放大到最大尺寸</source>
        <translation>Enlarge the window to its full size</translation>
    </message>
    <message>
        <source>关闭活动的窗口并提示保存所有文档</source>
        <translation>Close the window; asks to save your work</translation>
    </message>
    <message>
        <source>把窗口恢复到正常大小</source>
        <translation>Restore the window to its normal size</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>所有文件 (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>打开文档失败。</source>
        <translation>The tree could not be opened.</translation>
    </message>
    <message>
        <source>保存文档失败。</source>
        <translation>The tree could not be saved.</translation>
    </message>
    <message>
        <source>将改动保存到 %1？</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>建立空文档失败。</source>
        <translation>An empty tree could not be created.</translation>
    </message>
    <message>
        <source>系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。</source>
        <translation>The desktop registration has been removed, and the profile (if there was one) has been deleted too.</translation>
    </message>
    <message>
        <source>不是所有的系统注册项（或 INI 文件）都被移除。</source>
        <translation>Not all of the desktop registration (or the profile) could be removed.</translation>
    </message>
</context>
<context>
    <name>TreeModel</name>
    <message>
        <source>第 %1 层</source>
        <translation>Level %1</translation>
    </message>
</context>
<context>
    <name>TreeShapeCommands</name>
    <message>
        <source>移动失败</source>
        <translation>Move Failed</translation>
    </message>
    <message>
        <source>挂接失败</source>
        <translation>Attach Failed</translation>
    </message>
    <message>
        <source>移除节点</source>
        <translation>Remove Nodes</translation>
    </message>
    <message>
        <source>(无法读取)</source>
        <translation>(cannot be read)</translation>
    </message>
    <message>
        <source>那里已经有同名的节点，节点不能移到那里！</source>
        <translation>A node of the same name is already there; the node cannot move there!</translation>
    </message>
    <message>
        <source>有不在树中的节点用着那里的位置，节点不能移到那里！</source>
        <translation>A node out of the tree holds that position; the node cannot move there!</translation>
    </message>
    <message>
        <source>那里的父节点与另一个节点同名同位置，节点不能移到它下面！</source>
        <translation>The parent node there has the name and position of another node; the node cannot move below it!</translation>
    </message>
    <message>
        <source>节点不能移到它自己的下面！</source>
        <translation>A node cannot move below itself!</translation>
    </message>
    <message>
        <source>当前节点下已经有同名的节点，这组节点不能挂到那里！</source>
        <translation>The current node already has a child of that name; this group cannot be attached there!</translation>
    </message>
    <message>
        <source>有别的不在树中的节点用着那里的位置，这组节点不能挂到那里！</source>
        <translation>Another node out of the tree holds that position; this group cannot be attached there!</translation>
    </message>
    <message>
        <source>当前节点与另一个节点同名同位置，这组节点不能挂到它下面！</source>
        <translation>The current node has the name and position of another node; this group cannot be attached below it!</translation>
    </message>
    <message>
        <source>要把这组 %1 个节点从索引中移除吗？它们的笔记文件仍留在磁盘上。</source>
        <translation>Remove this group of %1 nodes from the index? Their note files stay on disk.</translation>
    </message>
</context>
<context>
    <name>TreeVersions</name>
    <message>
        <source>树的历史版本</source>
        <translation>Versions of the Tree</translation>
    </message>
    <message>
        <source>新增、删除、改名：与现在的树相比，恢复这个版本会新增、删除和改名的节点数。恢复后可以撤消，保存后才写入索引文件。</source>
        <translation>Added, Deleted, Renamed: how many nodes restoring this version would add, delete and rename, compared with the tree as it is now. A restore can be undone, and reaches the index file only when you save.</translation>
    </message>
    <message>
        <source>不能把版本另存为打开着的索引文件。要让树回到这个版本，请用“恢复”。</source>
        <translation>A version cannot be saved as the open index file. To take the tree back to this version, use “Restore”.</translation>
    </message>
    <message>
        <source>节点数</source>
        <translation>Nodes</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>改名</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>恢复(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
</context>
<context>
    <name>VersionsDialog</name>
    <message>
        <source>已损坏</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>没有保存过的版本。</source>
        <translation>No versions have been saved.</translation>
    </message>
    <message>
        <source>保存过的 %1 个版本，最新的在前：</source>
        <translation>%1 saved versions, newest first:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Versions</translation>
    </message>
</context>
</TS>
