/*
 * Makes, replaces and frees the bytes behind a node's field, which are either borrowed or owned.
 * m_owned alone tells Release whether to free them. Assigning and editing build the new bytes
 * first and then move them in, so a throw on the way leaves the old field whole.
 */
#include "index/NodeText.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

std::uint32_t CheckedSize(std::size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a node's field is longer than 4 GB");
    return static_cast<std::uint32_t>(size);
}

} // namespace

NodeText& NodeText::operator=(NodeText&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_owned = other.m_owned;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_owned = false;
    }
    return *this;
}

NodeText& NodeText::assign(std::string_view bytes)
{
    // The bytes may be this text's own (x = x.substr(...)): copy before letting go.
    NodeText copy(bytes);
    return *this = std::move(copy);
}

NodeText NodeText::View(std::string_view bytes)
{
    NodeText text;
    text.m_size = CheckedSize(bytes.size());
    text.m_data = bytes.empty() ? nullptr : bytes.data();
    return text;
}

// For constructors only: it overwrites m_data without freeing it, and for empty bytes relies on
// the members' initial null and zero.
void NodeText::Own(std::string_view bytes)
{
    const std::uint32_t size = CheckedSize(bytes.size());
    if (size == 0)
        return;
    char* copy = new char[size];
    std::copy(bytes.begin(), bytes.end(), copy);
    m_data = copy;
    m_size = size;
    m_owned = true;
}

// Leaves m_data and m_size as they were, so a caller whose object lives on must set both.
void NodeText::Release() noexcept
{
    if (m_owned)
        delete[] m_data;
    m_owned = false;
}

// A pos past the end throws std::out_of_range; a count past it is cut short. "abcd" with (1, 2,
// "X") becomes "aXd".
NodeText& NodeText::replace(size_type pos, size_type count, std::string_view bytes)
{
    std::string edited(view());
    edited.replace(pos, count, bytes);
    return assign(edited);
}

std::string NodeText::Join(std::string_view a, std::string_view b)
{
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined += a;
    joined += b;
    return joined;
}

std::ostream& operator<<(std::ostream& out, const NodeText& text)
{
    return out << text.view();
}
