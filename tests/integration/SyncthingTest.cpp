// Two computers sync one notebook through real Syncthing programs on this machine. Both
// change the tree and the notes while they cannot reach each other; after the sync, the
// program's own merges take in the conflict copies Syncthing made, and every node and
// every note edit of both sides is there on both.
#include "SyncthingInstance.h"
#include "core/NodeListTesting.h"
#include "files/FileIo.h"
#include "history/History.h"
#include "index/IndexFile.h"
#include "merge/ConflictCopyMerge.h"
#include "sharing/ConflictCopyName.h"
#include "text/CopyTextMerge.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QString kFolderId = QStringLiteral("notebook");
constexpr std::string_view kIndexName = "notes.nid";
constexpr std::string_view kConflictMark = "\xB3\xE5\xCD\xBB";          // 冲突
constexpr std::string_view kFromA = "\xBC\xD7\xB5\xC4\xBD\xDA\xB5\xE3"; // 甲的节点
constexpr std::string_view kFromB = "\xD2\xD2\xB5\xC4\xBD\xDA\xB5\xE3"; // 乙的节点
constexpr std::string_view kRenamed = "\xB5\xDA\xB6\xFE\xB8\xF6";       // 第二个

using Node = std::tuple<std::string, std::string, std::string>; // position, name, file

// Loopback ports no one listens on now, as many as asked, all different: fixed ones
// collide with another run of this test, or anything else, on a busy machine.
std::vector<int> FreePorts(int count)
{
    std::vector<std::unique_ptr<QTcpServer>> held;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost))
            break;
        ports.push_back(server->serverPort());
        held.push_back(std::move(server));
    }
    return ports;
}

// One computer: its HOME, the notebook in it, and the history its program keeps.
struct Computer {
    Computer(const QString& root, const QString& name, int syncPort, int guiPort)
        : syncthing(root + QLatin1Char('/') + name, syncPort, guiPort),
          notebook(fs::path(root.toStdString()) / name.toStdString() / "Notebook"),
          history(fs::path(root.toStdString()) / name.toStdString() / "history.sqlite")
    {
        fs::create_directories(notebook / "NoteDAT");
    }
    fs::path index() const { return notebook / kIndexName; }
    fs::path note(std::string_view file) const { return notebook / "NoteDAT" / file; }

    SyncthingInstance syncthing;
    fs::path notebook;
    History history;
};

// A save as the window makes it: the index written whole, both versions kept.
void SaveIndex(Computer& computer, DocumentState& doc)
{
    const std::string replaced = ReadWholeFile(computer.index());
    StoreIndexFile(doc, computer.index());
    QVERIFY(!computer.history.KeepSave(computer.index(), replaced, StoreIndex(doc)));
}

void SaveIndex(Computer& computer, const std::vector<NodeFields>& nodes)
{
    DocumentState doc;
    ListOf(doc, nodes);
    doc.m_bTreeModified = true;
    SaveIndex(computer, doc);
}

std::vector<NodeFields> Loaded(const fs::path& index)
{
    DocumentState doc;
    LoadIndexFile(doc, index);
    return Fields(doc);
}

void EditNote(Computer& computer, std::string_view file, std::string_view before,
              std::string_view after)
{
    const std::string text = ReadWholeFile(computer.note(file));
    WriteFileAtomically(computer.note(file), std::string(before) + text + std::string(after));
}

std::set<Node> NodesOf(const fs::path& index)
{
    DocumentState doc;
    LoadIndexFile(doc, index);
    std::set<Node> nodes;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        nodes.emplace(node->m_strPath.str(), node->m_strName.str(), node->m_strFile.str());
    return nodes;
}

// Every file of the notebook with its bytes, but Syncthing's own.
std::map<std::string, std::string> FilesOf(const fs::path& notebook)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(notebook)) {
        const std::string name = fs::relative(entry.path(), notebook).string();
        if (entry.is_regular_file() && !name.starts_with(".st") &&
            name.find("~syncthing~") == std::string::npos)
            files.emplace(name, ReadWholeFile(entry.path()));
    }
    return files;
}

} // namespace

class SyncthingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bothComputersEditsSurviveTheSync();

private:
    // Waits until both programs are done and both notebooks hold the same files.
    void waitForSync(Computer& a, Computer& b);
};

void SyncthingTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("syncthing")).isEmpty())
        QSKIP("syncthing is not installed (Debian's package syncthing; "
              "scripts/install-deps.sh installs it)");
}

void SyncthingTest::waitForSync(Computer& a, Computer& b)
{
    QElapsedTimer waited;
    waited.start();
    while (!(a.syncthing.inSync(kFolderId, b.syncthing.deviceId()) &&
             b.syncthing.inSync(kFolderId, a.syncthing.deviceId()) &&
             FilesOf(a.notebook) == FilesOf(b.notebook))) {
        if (waited.elapsed() > 60000)
            QFAIL(qPrintable(QStringLiteral("no sync in 60 s; the logs:\n") + a.syncthing.log() +
                             b.syncthing.log()));
        QTest::qWait(200);
    }
}

void SyncthingTest::bothComputersEditsSurviveTheSync()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const std::vector<int> ports = FreePorts(4);
    QCOMPARE(ports.size(), size_t(4));
    Computer a(root.path(), QStringLiteral("a"), ports[0], ports[1]);
    Computer b(root.path(), QStringLiteral("b"), ports[2], ports[3]);
    for (Computer* computer : {&a, &b}) {
        const QString failed = computer->syncthing.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    // Only a dials: two devices dialling each other at once can lose a minute settling
    // which connection to keep.
    QVERIFY(a.syncthing.addDevice(b.syncthing, true));
    QVERIFY(b.syncthing.addDevice(a.syncthing, false));

    // The notebook begins on a and comes to b.
    WriteFileAtomically(a.note("AAAAAAAA.dat"), "first line\r\n");
    WriteFileAtomically(a.note("BBBBBBBB.dat"), "b's note\r\n");
    WriteFileAtomically(a.index(), "");
    SaveIndex(
        a,
        {{"", "Top", ""}, {"/Top", "Child1", "AAAAAAAA.dat"}, {"/Top", "Child2", "BBBBBBBB.dat"}});
    const QStringList both{a.syncthing.deviceId(), b.syncthing.deviceId()};
    QVERIFY(a.syncthing.addFolder(kFolderId, QString::fromStdString(a.notebook.string()), both));
    QVERIFY(b.syncthing.addFolder(kFolderId, QString::fromStdString(b.notebook.string()), both));
    waitForSync(a, b);
    // b's program opened what arrived, and kept it.
    QVERIFY(!b.history.Keep(b.index(), ReadWholeFile(b.index())));

    // Both work while they cannot reach each other.
    QVERIFY(a.syncthing.pause(b.syncthing.deviceId()));
    QVERIFY(b.syncthing.pause(a.syncthing.deviceId()));
    std::vector<NodeFields> onA = Loaded(a.index());
    onA.push_back({"/Top", std::string(kFromA), ""});
    SaveIndex(a, onA);
    EditNote(a, "AAAAAAAA.dat", "", "a's line\r\n");

    std::vector<NodeFields> onB = Loaded(b.index());
    onB[2].name = kRenamed;
    WriteFileAtomically(b.note("CCCCCCCC.dat"), "new on b\r\n");
    onB.push_back({"/Top", std::string(kFromB), "CCCCCCCC.dat"});
    SaveIndex(b, onB);
    EditNote(b, "AAAAAAAA.dat", "b's line\r\n", "");
    EditNote(b, "BBBBBBBB.dat", "", "more on b\r\n");
    QVERIFY(a.syncthing.scan(kFolderId));
    QVERIFY(b.syncthing.scan(kFolderId));
    QVERIFY(a.syncthing.resume(b.syncthing.deviceId()));
    QVERIFY(b.syncthing.resume(a.syncthing.deviceId()));
    waitForSync(a, b);

    // On a, the program takes the conflict copies in, as its commands do.
    int indexCopies = 0;
    int noteCopies = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(a.notebook)) {
        const std::string name = entry.path().filename().string();
        if (!IsConflictCopyOf(name, kIndexName))
            continue;
        ++indexCopies;
        const std::string copy = ReadWholeFile(entry.path());
        QVERIFY(LooksLikeIndex(copy));
        // What arrived under the index's own name was loaded and kept first.
        QVERIFY(!a.history.Keep(a.index(), ReadWholeFile(a.index())));
        DocumentState ours;
        LoadIndexFile(ours, a.index());
        const MergeResult merged =
            MergeConflictCopy(copy, KeptVersions(a.history, a.index(), 20), ours, kConflictMark);
        QVERIFY(merged.conflicts.empty());
        DocumentState result;
        LoadIndex(result, merged.index);
        result.m_bTreeModified = true;
        SaveIndex(a, result);
        fs::remove(entry.path());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(a.notebook / "NoteDAT")) {
        const std::string name = entry.path().filename().string();
        if (!IsConflictCopyOf(name, "AAAAAAAA.dat"))
            continue;
        ++noteCopies;
        const std::string current = ReadWholeFile(a.note("AAAAAAAA.dat"));
        WriteFileAtomically(a.note("AAAAAAAA.dat"),
                            MergeCopyText(current, ReadWholeFile(entry.path()), "<<", ">>"));
        fs::remove(entry.path());
    }
    QCOMPARE(indexCopies, 1);
    QCOMPARE(noteCopies, 1);
    QVERIFY(a.syncthing.scan(kFolderId));
    waitForSync(a, b);

    const std::set<Node> expected{{"", "Top", ""},
                                  {"/Top", "Child1", "AAAAAAAA.dat"},
                                  {"/Top", std::string(kRenamed), "BBBBBBBB.dat"},
                                  {"/Top", std::string(kFromA), ""},
                                  {"/Top", std::string(kFromB), "CCCCCCCC.dat"}};
    for (Computer* computer : {&a, &b}) {
        QVERIFY(NodesOf(computer->index()) == expected);
        const std::string note = ReadWholeFile(computer->note("AAAAAAAA.dat"));
        QVERIFY2(note.find("a's line") != std::string::npos, note.c_str());
        QVERIFY2(note.find("b's line") != std::string::npos, note.c_str());
        QVERIFY(note.find("first line") != std::string::npos);
        QCOMPARE(ReadWholeFile(computer->note("BBBBBBBB.dat")), "b's note\r\nmore on b\r\n");
        QCOMPARE(ReadWholeFile(computer->note("CCCCCCCC.dat")), "new on b\r\n");
        for (const auto& [name, bytes] : FilesOf(computer->notebook))
            QVERIFY2(!ConflictCopyOriginal(fs::path(name).filename().string()), name.c_str());
    }
}

QTEST_GUILESS_MAIN(SyncthingTest)
#include "SyncthingTest.moc"
