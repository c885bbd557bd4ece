// The bytes of one field of a node. A loaded node's fields are views into the bytes its
// list keeps from the index file; a field that is assigned owns a copy of its own. It
// reads and compares like std::string; an edit makes the whole field anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

// Packed, so that a node's three fields take 39 bytes instead of 48: a notebook holds a
// million of them. No member's address is ever taken.
class __attribute__((packed)) NodeText {
public:
    using size_type = std::size_t;
    using const_iterator = const char*;
    static constexpr size_type npos = std::string_view::npos;

    NodeText() = default;
    explicit NodeText(std::string_view bytes) { Own(bytes); }
    // Implicit as for std::string, so `node ? node->m_strName : "none"` still works.
    NodeText(const char* bytes) { Own(bytes); }
    NodeText(const NodeText& other) { Own(other.view()); }
    NodeText(NodeText&& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_owned(other.m_owned)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_owned = false;
    }
    ~NodeText() { Release(); }

    NodeText& operator=(const NodeText& other) { return assign(other.view()); }
    NodeText& operator=(NodeText&& other) noexcept;
    NodeText& operator=(std::string_view bytes) { return assign(bytes); }
    NodeText& operator=(const std::string& bytes) { return assign(bytes); }
    NodeText& operator=(const char* bytes) { return assign(bytes); }
    NodeText& assign(std::string_view bytes);
    NodeText& assign(const char* bytes, size_type size) { return assign({bytes, size}); }

    // Points at bytes that outlive this text, without copying them (the loader's way).
    static NodeText View(std::string_view bytes);
    bool IsView() const { return !m_owned && m_size > 0; }

    operator std::string_view() const noexcept { return view(); }
    explicit operator std::string() const { return std::string(view()); }
    std::string_view view() const noexcept { return {data(), m_size}; }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return m_data ? m_data : ""; }
    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_size; }
    char operator[](size_type i) const { return data()[i]; }

    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    size_type find(std::string_view s, size_type pos = 0) const noexcept
    {
        return view().find(s, pos);
    }
    size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
    std::string substr(size_type pos = 0, size_type count = npos) const
    {
        return std::string(view().substr(pos, count));
    }

    // The field with count bytes from pos replaced by bytes, as a new copy of its own.
    NodeText& replace(size_type pos, size_type count, std::string_view bytes);

    void clear() noexcept
    {
        Release();
        m_data = nullptr;
        m_size = 0;
    }

    friend bool operator==(const NodeText& a, const NodeText& b) noexcept
    {
        return a.view() == b.view();
    }
    friend bool operator==(const NodeText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const NodeText& a, const char* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const NodeText& a, const char* b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const NodeText& a, const NodeText& b) noexcept
    {
        return a.view() <=> b.view();
    }
    friend auto operator<=>(const NodeText& a, std::string_view b) noexcept
    {
        return a.view() <=> b;
    }
    friend std::string operator+(const NodeText& a, const NodeText& b) { return Join(a, b); }
    friend std::string operator+(const NodeText& a, std::string_view b) { return Join(a, b); }
    friend std::string operator+(std::string_view a, const NodeText& b) { return Join(a, b); }
    friend std::string operator+(const NodeText& a, const char* b) { return Join(a, b); }
    friend std::string operator+(const char* a, const NodeText& b) { return Join(a, b); }
    friend std::string operator+(const NodeText& a, char b) { return Join(a, {&b, 1}); }
    friend std::string operator+(char a, const NodeText& b) { return Join({&a, 1}, b); }
    // A path followed by a field, as with std::string.
    template <class Path, class = decltype(std::declval<const Path&>() / std::string_view())>
    friend Path operator/(const Path& folder, const NodeText& name)
    {
        return folder / name.view();
    }
    friend std::ostream& operator<<(std::ostream& out, const NodeText& text);

private:
    static std::string Join(std::string_view a, std::string_view b);
    void Own(std::string_view bytes);
    void Release() noexcept;

    const char* m_data = nullptr; // null: empty
    std::uint32_t m_size = 0;
    bool m_owned = false; // m_data was allocated for this text
};
