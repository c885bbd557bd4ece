// Going back and forth through the nodes visited, as a browser goes through pages.
#include "tree/VisitTrail.h"

#include "index/DocumentState.h"

#include <gtest/gtest.h>
#include <set>

class VisitTrailTest : public ::testing::Test {
protected:
    CTreeNode* node(int number)
    {
        while (m_nodes.size() <= std::size_t(number))
            m_nodes.push_back(m_list.NewNode());
        return m_nodes[std::size_t(number)];
    }
    VisitTrail::StillThere there() const
    {
        return [this](const CTreeNode& n) { return !m_gone.count(&n); };
    }
    // Takes the step back (-1) or forward (1) as the window does; the node then current.
    const CTreeNode* step(VisitTrail& trail, int direction, const CTreeNode* current)
    {
        const std::optional<std::size_t> to =
            direction < 0 ? trail.Back(current, there()) : trail.Forward(current, there());
        if (!to)
            return nullptr;
        trail.StepTo(*to);
        return trail.At(*to);
    }

    DocumentState m_list;
    std::vector<CTreeNode*> m_nodes;
    std::set<const CTreeNode*> m_gone;
};

TEST_F(VisitTrailTest, BackAndForthAsABrowser)
{
    VisitTrail trail;
    EXPECT_FALSE(trail.Back(nullptr, there()));
    for (int n : {1, 2, 2, 3}) // a node visited again at once is one visit
        trail.Visit(node(n));
    EXPECT_EQ(trail.size(), 3u);
    EXPECT_FALSE(trail.Forward(node(3), there()));
    EXPECT_EQ(step(trail, -1, node(3)), node(2));
    EXPECT_EQ(step(trail, -1, node(2)), node(1));
    EXPECT_EQ(step(trail, -1, node(1)), nullptr);
    EXPECT_EQ(step(trail, 1, node(1)), node(2));
    // A new visit after going back forgets the way forward.
    trail.Visit(node(4));
    EXPECT_FALSE(trail.Forward(node(4), there()));
    EXPECT_EQ(step(trail, -1, node(4)), node(2));
    EXPECT_EQ(step(trail, -1, node(2)), node(1));
}

TEST_F(VisitTrailTest, PassesOverNodesGoneAndTheCurrentOne)
{
    VisitTrail trail;
    for (int n : {1, 2, 3, 1, 4})
        trail.Visit(node(n));
    m_gone.insert(node(3));
    // Back from the last visit: 1 again, then 2, as 3 has gone.
    EXPECT_EQ(step(trail, -1, node(4)), node(1));
    EXPECT_EQ(step(trail, -1, node(1)), node(2)); // 3 is gone
    EXPECT_EQ(step(trail, -1, node(2)), node(1));
    EXPECT_EQ(step(trail, -1, node(1)), nullptr);
}

TEST_F(VisitTrailTest, KeepsTheLastHundred)
{
    VisitTrail trail;
    for (int n = 0; n < 150; ++n)
        trail.Visit(node(n));
    EXPECT_EQ(trail.size(), VisitTrail::kMaxVisits);
    const CTreeNode* current = node(149);
    const CTreeNode* oldest = nullptr;
    while (const CTreeNode* back = step(trail, -1, current))
        oldest = current = back;
    EXPECT_EQ(oldest, node(50));
    trail.Clear();
    EXPECT_EQ(trail.size(), 0u);
    EXPECT_FALSE(trail.Back(nullptr, there()));
}
