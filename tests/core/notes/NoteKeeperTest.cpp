// Showing the current node's note in the editor and saving it back.
#include "notes/NoteKeeper.h"

#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "files/FileIo.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An editor that holds bytes and, like the real one, reports every change of its text
// at once by setting the note flag.
class FakeEditor : public NoteEditor {
public:
    explicit FakeEditor(DocumentState& doc) : m_doc(doc) {}

    // Like the real editor, takes CR LF, LF and a lone CR each for one line break.
    std::string ReadAll(std::string_view lineBreak) const override
    {
        std::string stored;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // For CR LF the CR is skipped and the LF then writes the break, so the pair counts
            // once: "a\r\nb\rc" read with "\n" gives "a\nb\nc". The bounds test makes a CR at the
            // very end a lone one.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (text[i] == '\r' || text[i] == '\n')
                stored += lineBreak;
            else
                stored += text[i];
        }
        return stored;
    }
    std::function<std::string()> ReadAllLater(std::string_view lineBreak) const override
    {
        // The text is read now and the returned function hands out that copy, so later edits do
        // not reach it.
        return [stored = ReadAll(lineBreak)] { return stored; };
    }
    void Empty() override
    {
        // Emptying an editor without text is no change, so the flag stays as it was. With text it
        // is set, which is why the keeper has to clear the flag after showing a note.
        if (!text.empty())
            m_doc.m_bNoteModified = true;
        text.clear();
        placeholder.clear();
    }
    void ShowPlaceholder(std::string_view shown) override { placeholder = shown; }
    void InsertAtCaret(std::string_view bytes) override
    {
        if (!bytes.empty())
            m_doc.m_bNoteModified = true;
        text += bytes;
    }
    void ApplyNoteFont() override { ++fontsApplied; }

    // The first edit takes the placeholder's place.
    void Type(const std::string& bytes)
    {
        placeholder.clear();
        text += bytes;
        m_doc.m_bNoteModified = true;
    }

    // Open to the tests. Setting it directly reports no change, unlike Type, so a test that does
    // so must set m_bNoteModified itself if a save is to happen.
    std::string text;
    std::string placeholder;
    int fontsApplied = 0;

private:
    DocumentState& m_doc;
};

class NoteKeeperTest : public ::testing::Test {
protected:
    NoteKeeperTest()
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        fs::create_directory(m_folder / "NoteDAT");
        // Node "a" names a note file that is not on disk until WriteNote makes it, and node "b"
        // has no note. The tests pick them as index 0, which is also m_pHead, and index 1.
        ListOf(m_doc, {{"", "a", "NoteDAT/AAAAAAAA.dat"}, {"", "b", ""}});
        m_keeper.SetEditor(&m_editor);
    }
    void WriteNote(const std::string& bytes)
    {
        std::ofstream(m_folder / "NoteDAT/AAAAAAAA.dat", std::ios::binary) << bytes;
    }
    std::string NoteOnDisk() const { return ReadWholeFile(m_folder / "NoteDAT/AAAAAAAA.dat"); }
    bool Show()
    {
        return m_keeper.ShowCurrentNote([this] { ++m_tooLarge; });
    }

    TempFolder m_folder;
    DocumentState m_doc;
    NoteStorage m_storage{m_doc, [](std::string_view p) { return fs::path(std::string(p)); }};
    NoteKeeper m_keeper{m_doc, m_storage};
    FakeEditor m_editor{m_doc};
    int m_tooLarge = 0;
};

struct PlaceholderCase {
    const char* intent;
    int current; // index of the current node, -1: none
    bool noteOnDisk;
    std::string_view text;
    bool result;
    std::string savedInto; // the note file that keeps text typed over it; empty: none
};

void PrintTo(const PlaceholderCase& row, std::ostream* out)
{
    *out << row.intent;
}

class Placeholders : public NoteKeeperTest,
                     public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(Placeholders, ReplaceTheTextAndLeaveNoChange)
{
    const PlaceholderCase& row = GetParam();
    if (row.noteOnDisk)
        WriteNote("note");
    m_doc.m_pCurrent = row.current < 0 ? nullptr : Nodes(m_doc)[row.current];
    // Leaves text and a set flag behind, so the checks below prove that showing a placeholder
    // removes the one and clears the other.
    m_editor.Type("typed before");

    EXPECT_EQ(Show(), row.result);
    EXPECT_EQ(m_editor.placeholder, row.text);
    EXPECT_EQ(m_editor.text, "");
    EXPECT_EQ(m_editor.fontsApplied, 1);
    EXPECT_FALSE(m_doc.m_bNoteModified);
    EXPECT_FALSE(m_keeper.SaveCurrentNote());
}

TEST_P(Placeholders, KeepOnlyWhatIsTypedOverThem)
{
    const PlaceholderCase& row = GetParam();
    if (row.noteOnDisk)
        WriteNote("note");
    CTreeNode* current = row.current < 0 ? nullptr : Nodes(m_doc)[row.current];
    m_doc.m_pCurrent = current;
    Show();
    m_editor.Type("my text");

    EXPECT_EQ(m_keeper.SaveCurrentNote(), !row.savedInto.empty());
    EXPECT_EQ(m_keeper.TextWithoutNode(), current == nullptr);
    if (!current) {
        EXPECT_EQ(m_editor.text, "my text");
        EXPECT_FALSE(m_doc.m_bTreeModified);
        return;
    }
    EXPECT_EQ(current->m_strFile, row.savedInto);
    EXPECT_EQ(ReadWholeFile(m_folder / row.savedInto), "my text");
    // A node given a note file is a change of the tree.
    EXPECT_EQ(m_doc.m_bTreeModified, row.current == 1);
}

// A missing note file makes showing return false, yet text typed over its placeholder is saved
// under the path the node already has. Without a current node the text stays in the editor and
// nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Table, Placeholders,
    ::testing::Values(PlaceholderCase{"no current node", -1, true, kNoSelectText, true, ""},
                      // The first free name: AAAAAAAA.dat is on disk and in the list.
                      PlaceholderCase{"node without note", 1, true, kNoFileText, true,
                                      "NoteDAT/AAAAAAAB.dat"},
                      PlaceholderCase{"missing note file", 0, false, kFileNotFoundText, false,
                                      "NoteDAT/AAAAAAAA.dat"}),
    NameByIntent());

TEST_F(NoteKeeperTest, NoteFileMadeForANodeGoesThroughTheGiver)
{
    m_doc.m_pCurrent = Nodes(m_doc)[1];
    Show();
    m_editor.Type("my text");
    std::vector<std::pair<CTreeNode*, std::string>> given;
    // With a giver set, the keeper still writes the file but leaves the node to the giver. This
    // one just records the call, so the node's file stays empty.
    m_keeper.SetNoteFileGiver(
        [&given](CTreeNode& node, std::string file) { given.emplace_back(&node, file); });

    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].first, Nodes(m_doc)[1]);
    EXPECT_EQ(given[0].second, "NoteDAT/AAAAAAAB.dat");
    EXPECT_EQ(ReadWholeFile(m_folder / "NoteDAT/AAAAAAAB.dat"), "my text");
    // The giver decides what the node gets.
    EXPECT_EQ(Nodes(m_doc)[1]->m_strFile, "");
}

TEST_F(NoteKeeperTest, NoteFileThatCannotBeMadeLeavesTheNodeAndTheTreeAlone)
{
    // fs::remove takes away a folder only if it is empty, which NoteDAT is as long as no note was
    // written before.
    fs::remove(m_folder / "NoteDAT");
    m_doc.m_pCurrent = Nodes(m_doc)[1];
    Show();
    m_editor.Type("my text");
    try {
        m_keeper.SaveCurrentNote();
        ADD_FAILURE() << "saved without a note folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::BadPath);
        EXPECT_EQ(error.path(), m_doc.m_strHome + "NoteDAT/AAAAAAAB.dat");
    }
    EXPECT_EQ(Nodes(m_doc)[1]->m_strFile, "");
    EXPECT_FALSE(m_doc.m_bTreeModified);
    EXPECT_TRUE(m_doc.m_bNoteModified);
    EXPECT_EQ(m_editor.text, "my text");
}

TEST_F(NoteKeeperTest, FolderInPlaceOfTheNoteIsToldAsOne)
{
    fs::create_directory(m_folder / "NoteDAT/AAAAAAAA.dat");
    m_doc.m_pCurrent = m_doc.m_pHead;
    m_editor.Type("typed before");
    const auto expectFolder = [this](const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::IsFolder);
        EXPECT_EQ(error.path(), m_doc.m_strHome + "NoteDAT/AAAAAAAA.dat");
    };
    try {
        Show();
        ADD_FAILURE() << "a folder was shown";
    } catch (const FileError& error) {
        expectFolder(error);
    }
    // The old text is gone although showing threw, so it cannot be saved into the node now
    // current. There is no placeholder either, as the exception tells the user instead.
    EXPECT_EQ(m_editor.text, "");
    EXPECT_EQ(m_editor.placeholder, "");
    EXPECT_FALSE(m_doc.m_bNoteModified);

    m_editor.Type("my text");
    try {
        m_keeper.SaveCurrentNote();
        ADD_FAILURE() << "a folder was written";
    } catch (const FileError& error) {
        expectFolder(error);
    }
    EXPECT_TRUE(fs::is_directory(m_folder / "NoteDAT/AAAAAAAA.dat"));
}

TEST_F(NoteKeeperTest, NoteThatCannotBeOpenedIsNotFoundWhateverTheCause)
{
    // Opening a socket fails with a cause of its own (no such device or address).
    const fs::path note = m_folder / "NoteDAT/AAAAAAAA.dat";
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A socket path must fit into sun_path with its closing zero. The zero comes from the
    // initialised address, as copy adds none.
    ASSERT_LT(note.string().size(), sizeof(address.sun_path));
    note.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    // Binding is what creates the socket's entry in the folder, under the note's name.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    m_doc.m_pCurrent = m_doc.m_pHead;
    m_editor.Type("typed before");
    EXPECT_FALSE(Show());
    EXPECT_EQ(m_editor.placeholder, kFileNotFoundText);
    EXPECT_FALSE(m_doc.m_bNoteModified);
    ::close(socket);
}

TEST_F(NoteKeeperTest, ShowsTheNoteAndSavesTheEditedText)
{
    WriteNote("first line\r\n");
    m_doc.m_pCurrent = m_doc.m_pHead;
    EXPECT_TRUE(Show());
    EXPECT_EQ(m_editor.text, "first line\r\n");
    EXPECT_FALSE(m_doc.m_bNoteModified);
    EXPECT_EQ(m_tooLarge, 0);

    m_editor.Type("second\r\n");
    EXPECT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), "first line\r\nsecond\r\n");
    // Saving leaves the flag to the caller.
    EXPECT_TRUE(m_doc.m_bNoteModified);
}

struct LineBreakCase {
    const char* intent;
    std::string note;
    std::string typed;
    std::string saved;
};

void PrintTo(const LineBreakCase& row, std::ostream* out)
{
    *out << row.intent;
}

class LineBreaks : public NoteKeeperTest, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LineBreaks, AreSavedAsTheNoteHadThem)
{
    WriteNote(GetParam().note);
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    m_editor.Type(GetParam().typed);
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), GetParam().saved);
}

// One line break is chosen for the whole text, not line by line. "one\ntwo\n" has LF alone, so the
// save writes LF. "one\ntwo\r\n" has both kinds, so the LF after "one" is also written as CR LF. A
// lone CR beside an LF counts as mixed too, and a note without line ends takes CR LF.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreaks,
    ::testing::Values(
        LineBreakCase{"LF alone stays LF", "one\ntwo\n", "three\n", "one\ntwo\nthree\n"},
        LineBreakCase{"CR LF stays CR LF", "one\r\ntwo", "\nthree", "one\r\ntwo\r\nthree"},
        LineBreakCase{"mixed line ends become CR LF", "one\ntwo\r\n", "!", "one\r\ntwo\r\n!"},
        LineBreakCase{"a lone CR makes the note mixed", "one\rtwo\n", "!", "one\r\ntwo\r\n!"},
        LineBreakCase{"without line ends the program's own", "one", "\ntwo", "one\r\ntwo"},
        LineBreakCase{"an empty note gets CR LF", "", "one\ntwo", "one\r\ntwo"}),
    NameByIntent());

TEST_F(NoteKeeperTest, LineBreaksFollowTheNoteShownLast)
{
    // Shown first with LF and then with CR LF; if the first choice were kept, the typed break
    // would be saved as a plain LF.
    WriteNote("one\ntwo\n");
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    WriteNote("one\r\ntwo");
    Show();
    m_editor.Type("\nthree");
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), "one\r\ntwo\r\nthree");
}

TEST_F(NoteKeeperTest, UnchangedNoteIsNeverWritten)
{
    WriteNote("note");
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    const auto before = fs::last_write_time(m_folder / "NoteDAT/AAAAAAAA.dat");
    EXPECT_FALSE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(fs::last_write_time(m_folder / "NoteDAT/AAAAAAAA.dat"), before);
}

TEST_F(NoteKeeperTest, UnchangedFlagWritesNothingEvenWhenTheFileIsMissing)
{
    m_doc.m_pCurrent = m_doc.m_pHead;
    // Set without Type, so the flag stays false: it is the flag that decides about saving, not the
    // text or the state of the file.
    m_editor.text = "text";
    EXPECT_FALSE(m_keeper.SaveCurrentNote());
    EXPECT_FALSE(fs::exists(m_folder / "NoteDAT/AAAAAAAA.dat"));
}

TEST_F(NoteKeeperTest, NoteShownCutShortKeepsItsTailOnEverySave)
{
    // The head ends one byte short of the limit, so the first byte of the double-byte character
    // would still fit and the second would not. The text shown stops before both, and the tail
    // starts at kNoteLimit - 1.
    const std::string head(kNoteLimit - 1, 'h');
    const std::string tail = "\xD6\xD0 and the rest of a long note";
    WriteNote(head + tail);
    m_doc.m_pCurrent = m_doc.m_pHead;
    EXPECT_TRUE(Show());
    EXPECT_EQ(m_tooLarge, 1);
    EXPECT_EQ(m_editor.text, head); // the double-byte character across the limit waits
    EXPECT_EQ(m_keeper.UnshownPartFrom(), head.size());

    m_editor.text = "short";
    m_doc.m_bNoteModified = true;
    EXPECT_EQ(m_keeper.EditedText(), "short");
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), "short" + tail);
    // The save wrote "short" and then the tail, so the tail now starts at 5. With the old offset,
    // the next save would look for it in the wrong place.
    EXPECT_EQ(m_keeper.UnshownPartFrom(), 5u);

    // A second save knows where the tail now starts.
    m_editor.Type(" text");
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), "short text" + tail);
}

TEST_F(NoteKeeperTest, LimitBetweenCrAndLfAddsNoLineBreak)
{
    const std::string head(kNoteLimit - 1, 'h');
    // The CR is the last byte within the limit and the LF the first beyond it. Were the CR shown,
    // it would be saved as a full line break with the LF of the tail behind it, one break too
    // many. Both therefore stay in the tail, and the "!" lands before them.
    WriteNote(head + "\r\ntail");
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    m_editor.Type("!");
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), head + "!\r\ntail");
}

TEST_F(NoteKeeperTest, BytesAfterANulAreKept)
{
    // The length is given because a plain literal would end at the NUL: 4 + 1 + 6 = 11 bytes, and
    // 12 once "!" is typed. The tail starts with the NUL itself, and such a cut brings no
    // too-large message.
    WriteNote(std::string("seen\0hidden", 11));
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    EXPECT_EQ(m_editor.text, "seen");
    EXPECT_EQ(m_tooLarge, 0);
    m_editor.Type("!");
    m_keeper.SaveCurrentNote();
    EXPECT_EQ(NoteOnDisk(), std::string("seen!\0hidden", 12));
}

TEST_F(NoteKeeperTest, TailBelongsToTheNoteItWasReadFrom)
{
    // Ten bytes over the limit, so there is a tail that could wrongly follow the text into the
    // other file.
    WriteNote(std::string(kNoteLimit + 10, 'x'));
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    // Another file given to the same node (as changing a node does) gets no tail.
    m_doc.m_pHead->m_strFile = "NoteDAT/AAAAAAAB.dat";
    m_editor.text = "other";
    m_doc.m_bNoteModified = true;
    ASSERT_TRUE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(ReadWholeFile(m_folder / "NoteDAT/AAAAAAAB.dat"), "other");
}

TEST_F(NoteKeeperTest, ShowingAgainForgetsTheTail)
{
    WriteNote(std::string(kNoteLimit + 10, 'x'));
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    WriteNote("small");
    Show();
    // No offset means that the whole note is shown; a tail left from the long note would put x's
    // behind "small!".
    EXPECT_EQ(m_keeper.UnshownPartFrom(), std::nullopt);
    m_editor.Type("!");
    m_keeper.SaveCurrentNote();
    EXPECT_EQ(NoteOnDisk(), "small!");
}

TEST_F(NoteKeeperTest, FailedSaveKeepsFileTextAndFlag)
{
    WriteNote("old");
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    m_editor.Type(" new");
    // Changed after showing, so the save aims at a folder that does not exist while the text came
    // from the old file.
    m_doc.m_pHead->m_strFile = "Missing/AAAAAAAA.dat";
    EXPECT_THROW(m_keeper.SaveCurrentNote(), FileError);
    EXPECT_EQ(NoteOnDisk(), "old");
    EXPECT_EQ(m_editor.text, "old new");
    EXPECT_TRUE(m_doc.m_bNoteModified);
}

TEST_F(NoteKeeperTest, ANoteShownInPartWhoseRestMemoryCannotHoldIsNotSaved)
{
    // Reported as two terabytes, holding none: its rest cannot be kept by a save.
    WriteNote("head");
    // The added bytes read as zeros, so the text shown ends after "head" as at any NUL, but the
    // size is over the limit and the message comes as well. Saving "head!" would have to carry the
    // remaining two terabytes along, so it must fail before the file is touched.
    fs::resize_file(m_folder / "NoteDAT/AAAAAAAA.dat", std::uintmax_t{2} << 40);
    m_doc.m_pCurrent = m_doc.m_pHead;
    Show();
    EXPECT_EQ(m_tooLarge, 1);
    m_editor.Type("!");
    try {
        m_keeper.SaveCurrentNote();
        FAIL() << "the note was saved";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileErrorCause::TooLarge);
    }
    EXPECT_EQ(fs::file_size(m_folder / "NoteDAT/AAAAAAAA.dat"), std::uintmax_t{2} << 40);
    EXPECT_EQ(m_editor.text, "head!");
    EXPECT_TRUE(m_doc.m_bNoteModified);
}

TEST_F(NoteKeeperTest, WithoutAnEditorNothingHappens)
{
    WriteNote("note");
    m_doc.m_pCurrent = m_doc.m_pHead;
    // The flag is set below, so it is the lack of an editor alone that stops the save; writing an
    // empty text instead would wipe the note.
    m_keeper.SetEditor(nullptr);
    m_doc.m_bNoteModified = true;
    EXPECT_FALSE(m_keeper.SaveCurrentNote());
    EXPECT_EQ(NoteOnDisk(), "note");
}

} // namespace
