// Nodes taken out of the list, by every road that takes some out, on a loaded list and on
// nodes made one by one: they stay whole for every undo and redo and after the history
// has let go of them, and they go with the list however it goes. Under the address
// sanitizer these catch a node freed twice, used once freed, or never freed.
#include "core/HistoryNotebook.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

namespace {

// A: B (b1), C; Z; and o1 waiting for a deleted /A/gone.
const std::vector<NodeFields> kList = {
    {"", "A", "NoteDAT/A.dat"},
    {"/A", "B", "NoteDAT/B.dat"},
    {"/A/B", "b1", ""},
    {"/A/gone", "o1", ""},
    {"/A", "C", ""},
    {"", "Z", ""},
};

// A road out of the list, which leaves the change that took the node out last in the
// history; the node it took out comes back.
struct Leaving {
    const char* intent;
    std::function<CTreeNode*(Notebook&)> leave;
};

void PrintTo(const Leaving& leaving, std::ostream* out)
{
    *out << leaving.intent;
}

const Leaving kLeavings[] = {
    {"delete",
     [](Notebook& book) {
         CTreeNode* b = book.Named("B");
         book.Delete(b);
         return b;
     }},
    {"undo_of_a_new_node",
     [](Notebook& book) {
         CTreeNode* made = book.NewChild(book.Named("B"), "new");
         book.history.Undo(book.doc, book.tree);
         return made;
     }},
    {"redo_of_a_delete",
     [](Notebook& book) {
         CTreeNode* b1 = book.Named("b1");
         book.Delete(b1);
         book.history.Undo(book.doc, book.tree);
         book.history.Redo(book.doc, book.tree);
         return b1;
     }},
    {"removal_of_hidden_nodes",
     [](Notebook& book) {
         CTreeNode* o1 = book.Named("o1");
         book.Remove(FindHiddenGroups(book.doc).front());
         return o1;
     }},
};

using LifetimeCase = std::tuple<Leaving, bool>; // the road, and whether the list was loaded

class NodesTakenOut : public ::testing::TestWithParam<LifetimeCase> {
protected:
    Notebook& Book()
    {
        if (!m_book) {
            m_book.emplace(kList, std::get<1>(GetParam()));
            m_book->doc.m_pCurrent = m_book->Named("C");
        }
        return *m_book;
    }
    CTreeNode* Leave() { return std::get<0>(GetParam()).leave(Book()); }

    std::optional<Notebook> m_book;
};

bool InList(const DocumentState& doc, const CTreeNode* node)
{
    for (const CTreeNode* linked = doc.m_pHead; linked; linked = linked->m_pNext)
        if (linked == node)
            return true;
    return false;
}

TEST_P(NodesTakenOut, AreUndoneAndRedoneAmongOtherChanges)
{
    Notebook& book = Book();
    const Snapshot before = book.Take();
    CTreeNode* gone = Leave();
    ASSERT_FALSE(InList(book.doc, gone));
    book.Rename(book.Named("C"), "C renamed");
    book.SetFile(book.Named("Z"), "NoteDAT/Z.dat");
    const Snapshot after = book.Take();

    for (int round = 0; round < 2; ++round) {
        while (book.history.CanUndo())
            book.history.Undo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), before);
        while (book.history.CanRedo())
            book.history.Redo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), after);
        EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
    }
}

// Once no undo can bring a node back it is still whole: nothing frees a node alone.
TEST_P(NodesTakenOut, StayWholeWhenTheHistoryHasLetGoOfThem)
{
    Notebook& book = Book();
    CTreeNode* gone = Leave();
    const std::string name(gone->m_strName);
    CTreeNode* c = book.Named("C");
    for (std::size_t i = 0; i < TreeHistory::kMaxLevels + 1; ++i)
        book.Rename(c, i % 2 == 0 ? "c" : "C");
    while (book.history.CanUndo())
        book.history.Undo(book.doc, book.tree);

    EXPECT_FALSE(InList(book.doc, gone));
    EXPECT_EQ(gone->m_strName, name);
    gone->m_strName = name + " again"; // a field of its own, freed with the list
    book.history.Clear();
}

// New and Open: the list goes with the nodes out of it while the history still names
// them. An undo or redo then changes nothing (it would link a freed node into the list).
TEST_P(NodesTakenOut, GoWithTheListWhenItIsReplaced)
{
    const std::function<void(DocumentState&)> replacements[] = {
        [](DocumentState& doc) { doc.ClearNodes(); },
        [](DocumentState& doc) {
            LoadIndex(doc, Notebook::IndexBytes({{"", "other", ""}}));
        },
    };
    for (const auto& replace : replacements) {
        m_book.reset();
        Notebook& book = Book();
        Leave();
        book.Rename(book.Named("C"), "C renamed");
        book.history.Undo(book.doc, book.tree);
        ASSERT_TRUE(book.history.CanRedo());

        replace(book.doc);
        book.tree.Build(book.doc);
        const Snapshot replaced = book.Take();
        book.history.Undo(book.doc, book.tree);
        book.history.Redo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), replaced);
        EXPECT_FALSE(book.history.CanUndo());
        EXPECT_FALSE(book.history.CanRedo());

        // The new list's own changes are undone as ever.
        if (book.doc.m_pHead)
            book.NewChild(book.doc.m_pHead, "in the new list");
        else
            book.FirstNode("in the new list");
        book.history.Undo(book.doc, book.tree);
        EXPECT_EQ(book.Take(), replaced);
        book.history.Redo(book.doc, book.tree);
        EXPECT_TRUE(book.tree.HoldsTheNodes(book.doc));
    }
}

std::string NameOfCase(const ::testing::TestParamInfo<LifetimeCase>& info)
{
    return std::string(std::get<0>(info.param).intent) +
           (std::get<1>(info.param) ? "_loaded" : "_made");
}

INSTANTIATE_TEST_SUITE_P(EveryRoadOut, NodesTakenOut,
                         ::testing::Combine(::testing::ValuesIn(kLeavings), ::testing::Bool()),
                         NameOfCase);

} // namespace
