// The byte text of a figure node: the node's storage of its text (CP932
// bytes of a text figure, the pixels of a raster, the strings of a
// dimension), in one pointer. An empty text owns nothing; a text that
// holds bytes owns one heap block with its length, its room and the bytes
// (and a terminating zero). Most figures have no text, so the node pays
// a pointer for it rather than a whole string.
//
// It is no string class for general use (CString is the project's
// string): it serves only as the node's member, as B_FigGeom does for
// the geometry. It offers the part of std::string's interface the figure
// code uses on node texts, with the same meaning: the bytes may be any,
// zeros included; iterators are pointers; room is kept when the text
// shrinks (resize); a move cannot fail.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

class B_FigText {
public:
    typedef char value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef char& reference;
    typedef const char& const_reference;
    typedef char* pointer;
    typedef const char* const_pointer;
    typedef char* iterator;
    typedef const char* const_iterator;
    static const size_t npos = std::string::npos;

    B_FigText() : m_p(nullptr) {}
    explicit B_FigText(const char* s) : B_FigText() { assign(s); }
    B_FigText(const char* s, size_t n) : B_FigText() { assign(s, n); }
    explicit B_FigText(const std::string& s) : B_FigText() { assign(s.data(), s.size()); }
    B_FigText(const B_FigText& o) : B_FigText() { assign(o.data(), o.size()); }
    B_FigText(B_FigText&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~B_FigText() { ::operator delete(m_p); }

    B_FigText& operator=(const B_FigText& o) { return assign(o.data(), o.size()); }
    B_FigText& operator=(B_FigText&& o) noexcept
    {
        if (this != &o) {
            ::operator delete(m_p);
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    B_FigText& operator=(const std::string& s) { return assign(s.data(), s.size()); }
    B_FigText& operator=(const char* s) { return assign(s); }
    B_FigText& operator=(char c) { return assign((size_t)1, c); }

    B_FigText& assign(const char* s, size_t n)
    {
        // a source within this text is no longer than it: no new room
        Room(n, false);
        if (m_p) {
            if (n) std::memmove(Chars(), s, n);
            SetSize(n);
        }
        return *this;
    }
    B_FigText& assign(const char* s) { return assign(s, std::strlen(s)); }
    B_FigText& assign(const std::string& s) { return assign(s.data(), s.size()); }
    B_FigText& assign(const B_FigText& o) { return assign(o.data(), o.size()); }
    B_FigText& assign(size_t n, char c)
    {
        Room(n, false);
        if (m_p) {
            std::memset(Chars(), c, n);
            SetSize(n);
        }
        return *this;
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    B_FigText& assign(It first, It last)
    {
        std::string t(first, last);   // the source may lie in this very text
        return assign(t.data(), t.size());
    }

    size_t size() const { return m_p ? m_p->n : 0; }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return m_p ? m_p->cap : 0; }
    size_t max_size() const { return kMax; }

    char* data() { return m_p ? Chars() : Empty(); }
    const char* data() const { return m_p ? Chars() : Empty(); }
    const char* c_str() const { return data(); }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    const char* cbegin() const { return begin(); }
    const char* cend() const { return end(); }

    // As std::string's: index size() gives the terminating zero.
    char& operator[](size_t i) { return data()[i]; }
    const char& operator[](size_t i) const { return data()[i]; }
    char& back() { return data()[size() - 1]; }
    const char& back() const { return data()[size() - 1]; }

    void clear()
    {
        if (m_p) SetSize(0);
    }
    void reserve(size_t n) { Room(n, true); }
    void resize(size_t n, char c = '\0')
    {
        size_t had = size();
        if (n > had) {
            Room(n, true);
            std::memset(Chars() + had, c, n - had);
        }
        if (m_p) SetSize(n);
    }
    void push_back(char c) { append((size_t)1, c); }

    B_FigText& append(const char* s, size_t n)
    {
        size_t had = size();
        if (!n) return *this;
        if (n > kMax - had) throw std::length_error("B_FigText");
        if (had + n > capacity()) {
            // the source may lie in this text: the old block goes after the copy
            Rep* old = m_p;
            m_p = nullptr;
            try {
                Room(Grown(had + n), false);
            } catch (...) {
                m_p = old;
                throw;
            }
            if (had) std::memcpy(Chars(), old->Chars(), had);
            std::memcpy(Chars() + had, s, n);
            ::operator delete(old);
        } else {
            std::memmove(Chars() + had, s, n);
        }
        SetSize(had + n);
        return *this;
    }
    B_FigText& append(const char* s) { return append(s, std::strlen(s)); }
    B_FigText& append(const std::string& s) { return append(s.data(), s.size()); }
    B_FigText& append(const B_FigText& o) { return append(o.data(), o.size()); }
    B_FigText& append(const std::string& s, size_t pos, size_t n = npos)
    {
        if (pos > s.size()) throw std::out_of_range("B_FigText");
        return append(s.data() + pos, std::min(n, s.size() - pos));
    }
    B_FigText& append(size_t n, char c)
    {
        resize(Grow(n), c);
        return *this;
    }
    B_FigText& operator+=(const char* s) { return append(s); }
    B_FigText& operator+=(const std::string& s) { return append(s); }
    B_FigText& operator+=(const B_FigText& o) { return append(o); }
    B_FigText& operator+=(char c) { return append((size_t)1, c); }

    size_t find(char c, size_t pos = 0) const { return View().find(c, pos); }
    size_t find(const char* s, size_t pos, size_t n) const { return View().find(s, pos, n); }
    size_t find(const char* s, size_t pos = 0) const { return View().find(s, pos); }
    size_t find(const std::string& s, size_t pos = 0) const { return View().find(s.data(), pos, s.size()); }

    std::string substr(size_t pos = 0, size_t n = npos) const
    {
        if (pos > size()) throw std::out_of_range("B_FigText");
        return std::string(data() + pos, std::min(n, size() - pos));
    }

    void swap(B_FigText& o) noexcept { std::swap(m_p, o.m_p); }

    friend bool operator==(const B_FigText& a, const B_FigText& b) { return a.View() == b.View(); }
    friend bool operator==(const B_FigText& a, const std::string& b) { return a.View() == std::string_view(b); }
    friend bool operator==(const B_FigText& a, const char* b) { return a.View() == std::string_view(b); }

    // A copy of the bytes as a string of the run-time, for code that holds
    // a text apart from a node.
    operator std::string() const { return std::string(data(), size()); }
    // The bytes in place, for code that only reads them.
    operator std::string_view() const { return View(); }

private:
    struct Rep {
        DWORD n;      // bytes held
        DWORD cap;    // room for bytes (a terminating zero more)
        char* Chars() { return reinterpret_cast<char*>(this + 1); }
    };
    static const size_t kMax = 0x7FFFFFF0u;

    static char* Empty()
    {
        static char zero[1];
        return zero;
    }
    char* Chars() const { return m_p->Chars(); }
    std::string_view View() const { return std::string_view(data(), size()); }
    void SetSize(size_t n)
    {
        m_p->n = (DWORD)n;
        Chars()[n] = '\0';
    }
    size_t Grow(size_t n) const
    {
        if (n > kMax - size()) throw std::length_error("B_FigText");
        return size() + n;
    }
    size_t Grown(size_t n) const { return std::max(n, std::min(kMax, capacity() * 2)); }

    // Room for n bytes; keep: the present bytes stay. No block for none.
    void Room(size_t n, bool keep)
    {
        if (n <= capacity()) return;
        if (n > kMax) throw std::length_error("B_FigText");
        size_t cap = keep ? Grown(n) : n;
        Rep* p = static_cast<Rep*>(::operator new(sizeof(Rep) + cap + 1));
        p->cap = (DWORD)cap;
        p->n = 0;
        if (keep && m_p) {
            std::memcpy(p->Chars(), Chars(), m_p->n);
            p->n = m_p->n;
        }
        p->Chars()[p->n] = '\0';
        ::operator delete(m_p);
        m_p = p;
    }

    Rep* m_p;   // 0 for an empty text that owns nothing
};

inline void swap(B_FigText& a, B_FigText& b) noexcept { a.swap(b); }
