// The session files: what is written reads back byte for byte, the notes kept are the
// last ones shown, and files that are not ours, or damaged lines, read as nothing.
#include "session/SessionRecord.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"
#include "session/SessionStore.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

NotebookSession Sample()
{
    NotebookSession session;
    session.index = "/home/u/笔记 本/a.nid";
    // GB18030 bytes, a space, a backslash and line ends inside names.
    session.current = "/\xce\xd2\xb5\xc4 a\\b/c\r\nd";
    session.expanded = {"/\xce\xd2", "/\xce\xd2/x y", ""};
    session.treeScroll = 42;
    session.notes = {{"NoteDAT/AAAAAAAB.dat", 7, 3}, {"NoteDAT/AAAAAAAA.dat", 0, 0}};
    return session;
}

} // namespace

TEST(SessionRecordTest, NotebookRoundTripsAnyBytes)
{
    const NotebookSession session = Sample();
    const std::optional<NotebookSession> read = ReadNotebookSession(WriteNotebookSession(session));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, session);
}

TEST(SessionRecordTest, WindowRoundTripsBinaryState)
{
    const WindowSession window{std::string("\x01\xd9\xd0\xcb\x00 \n\\", 8), "\xff\r"};
    const std::optional<WindowSession> read = ReadWindowSession(WriteWindowSession(window));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, window);
}

TEST(SessionRecordTest, RemembersTheLastNotesShown)
{
    NotebookSession session;
    for (int note = 0; note < 250; ++note)
        session.Remember({"n" + std::to_string(note), note, 1});
    session.Remember({"n100", 5, 6}); // shown again: first, not twice
    ASSERT_EQ(session.notes.size(), NotebookSession::kMaxNotes);
    EXPECT_EQ(session.notes.front(), (NotePlace{"n100", 5, 6}));
    EXPECT_EQ(session.notes.back().file, "n50");
    EXPECT_FALSE(session.PlaceOf("n49"));
    ASSERT_TRUE(session.PlaceOf("n249"));
    EXPECT_EQ(session.PlaceOf("n249")->cursor, 249);
}

TEST(SessionRecordTest, DamagedLinesArePassedOver)
{
    const std::string bytes = "plumaro-notebook-session 1\n"
                              "index /a.nid\n"
                              "current /A\\q\n"  // an escape we never write
                              "tree-scroll -5\n" // no negative scroll
                              "note f 1\n"       // a field short
                              "note g x 2\n"     // not a number
                              "note h 99999999999999999999 1\n"
                              "expanded /B\n"
                              "unknown 1 2 3\n"
                              "note f 3 4\n"
                              "note f 5 6"; // the first place of a note counts; no last LF
    const std::optional<NotebookSession> read = ReadNotebookSession(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->index, "/a.nid");
    EXPECT_EQ(read->current, "");
    EXPECT_EQ(read->treeScroll, 0);
    EXPECT_EQ(read->expanded, std::vector<std::string>{"/B"});
    EXPECT_EQ(read->notes, (std::vector<NotePlace>{{"f", 3, 4}}));
}

TEST(SessionRecordTest, FilesNotOursReadAsNothing)
{
    for (const std::string& bytes :
         {std::string(), std::string("\n"), std::string("plumaro-notebook-session 2\nindex /a\n"),
          std::string("plumaro-notebook-session 1\n"), // no index
          std::string("\0\xff\xfe garbage", 11), WriteWindowSession({})}) {
        EXPECT_FALSE(ReadNotebookSession(bytes)) << bytes;
    }
    EXPECT_FALSE(ReadWindowSession(WriteNotebookSession(Sample())));
    EXPECT_FALSE(ReadWindowSession(""));
}

TEST(SessionStoreTest, KeepsEachNotebookInAFileOfItsOwn)
{
    TempFolder temp;
    const SessionStore store(temp / "state/Plumaro/session");
    NotebookSession other = Sample();
    other.index = "/other.nid";
    other.current = "/X";
    store.WriteNotebook(Sample());
    store.WriteNotebook(other);
    store.WriteWindow({"g", "s"});
    EXPECT_EQ(store.ReadNotebook(Sample().index), Sample());
    EXPECT_EQ(store.ReadNotebook("/other.nid"), other);
    EXPECT_EQ(store.ReadWindow(), (WindowSession{"g", "s"}));
    EXPECT_FALSE(store.ReadNotebook("/never.nid"));
    // Which notes were read, and where, is for the user alone.
    EXPECT_EQ(std::filesystem::status(store.folder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST(SessionStoreTest, AFileNotForThatNotebookIsNone)
{
    TempFolder temp;
    const SessionStore store(temp / "session");
    store.WriteNotebook(Sample());
    // Another notebook's session under this one's name (copied by hand, or a collision).
    NotebookSession other = Sample();
    other.index = "/other.nid";
    WriteFileAtomically(store.NotebookFile(Sample().index), WriteNotebookSession(other));
    EXPECT_FALSE(store.ReadNotebook(Sample().index));
    // Too large to be ours.
    WriteFileAtomically(store.NotebookFile(other.index),
                        WriteNotebookSession(other) + std::string(SessionStore::kMaxFileSize, 'x'));
    EXPECT_FALSE(store.ReadNotebook(other.index));
    // A folder in the file's place.
    std::filesystem::create_directories(store.WindowFile());
    EXPECT_FALSE(store.ReadWindow());
}
