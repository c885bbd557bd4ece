/*
 * Keeps a bounded list of visits and a position in it. A new visit cuts off what lies after the
 * position, while Back and Forward only return an index, which the caller must hand to StepTo to
 * move there.
 */
#include "tree/VisitTrail.h"

void VisitTrail::Visit(const CTreeNode* node)
{
    if (!node || (!m_visits.empty() && m_visits[m_place] == node))
        return;
    if (!m_visits.empty())
        m_visits.resize(m_place + 1);
    m_visits.push_back(node);
    if (m_visits.size() > kMaxVisits)
        m_visits.erase(m_visits.begin());
    m_place = m_visits.size() - 1;
}

std::optional<std::size_t> VisitTrail::Back(const CTreeNode* current, const StillThere& there) const
{
    return Nearest(-1, current, there);
}

std::optional<std::size_t> VisitTrail::Forward(const CTreeNode* current,
                                               const StillThere& there) const
{
    return Nearest(1, current, there);
}

std::optional<std::size_t> VisitTrail::Nearest(int direction, const CTreeNode* current,
                                               const StillThere& there) const
{
    if (m_visits.empty())
        return std::nullopt;
    // Going back adds the largest size_t, so place counts down by wrapping; below 0 it becomes
    // huge, fails the size test and ends the loop.
    for (std::size_t place = m_place + static_cast<std::size_t>(direction); place < m_visits.size();
         place += static_cast<std::size_t>(direction)) {
        const CTreeNode* node = m_visits[place];
        if (node != current && there(*node))
            return place;
    }
    return std::nullopt;
}

void VisitTrail::Clear()
{
    m_visits.clear();
    m_place = 0;
}
