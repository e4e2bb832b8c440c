// The geometry of a figure node: a list of doubles that may keep its
// values in room the node's pool gave the node right after it, taking a
// heap block only when the list outgrows that room. A figure made with its
// geometry at hand (bobjCreate) so costs no heap block of its own, and
// its geometry sits next to the node in memory.
//
// It offers the part of std::vector<double>'s interface the figure code
// uses, with the same meaning: iterators are pointers, a growth keeps the
// values, and capacity is kept when the list shrinks (clear, resize).
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

class B_FigGeom {
public:
    typedef double value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef double& reference;
    typedef const double& const_reference;
    typedef double* pointer;
    typedef const double* const_pointer;
    typedef double* iterator;
    typedef const double* const_iterator;

    B_FigGeom() : m_p(nullptr), m_n(0), m_cap(0) {}
    explicit B_FigGeom(size_t n, double v = 0.0) : B_FigGeom() { assign(n, v); }
    B_FigGeom(std::initializer_list<double> il) : B_FigGeom() { Set(il.begin(), il.size()); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    B_FigGeom(It first, It last) : B_FigGeom() { assign(first, last); }
    B_FigGeom(const B_FigGeom& o) : B_FigGeom() { Set(o.data(), o.size()); }
    // A move takes a heap block over and copies values that lie in a
    // node's room; the copy asks the heap only for the few doubles a room
    // holds, and a move is taken as one that cannot fail (vectors of
    // geometries move them when they grow).
    B_FigGeom(B_FigGeom&& o) noexcept : B_FigGeom() { Take(o); }
    explicit B_FigGeom(const std::vector<double>& v) : B_FigGeom() { Set(v.data(), v.size()); }
    ~B_FigGeom() { Release(); }

    // Room of n doubles the list may use without owning it (its node's,
    // lasting as long as the list); the list is empty and owns nothing.
    void UseRoom(double* room, size_t n)
    {
        m_p = room;
        m_cap = (DWORD)n;
    }

    B_FigGeom& operator=(const B_FigGeom& o)
    {
        if (this != &o) Set(o.data(), o.size());
        return *this;
    }
    B_FigGeom& operator=(B_FigGeom&& o) noexcept
    {
        if (this != &o) Take(o);
        return *this;
    }
    B_FigGeom& operator=(std::initializer_list<double> il)
    {
        Set(il.begin(), il.size());
        return *this;
    }
    B_FigGeom& operator=(const std::vector<double>& v)
    {
        Set(v.data(), v.size());
        return *this;
    }

    void assign(size_t n, double v)
    {
        Room(n, false);
        std::fill_n(m_p, n, v);
        m_n = (DWORD)n;
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last)
    {
        typedef typename std::iterator_traits<It>::iterator_category Cat;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag, Cat>) {
            // a source within this list is no longer than it: no new room
            size_t n = (size_t)std::distance(first, last);
            Room(n, false);
            std::copy(first, last, m_p);
            m_n = (DWORD)n;
        } else {
            clear();
            for (; first != last; ++first) push_back(*first);
        }
    }
    void assign(std::initializer_list<double> il) { Set(il.begin(), il.size()); }

    size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    size_t capacity() const { return m_cap & kCapMask; }
    size_t max_size() const { return kCapMask; }

    double* data() { return m_p; }
    const double* data() const { return m_p; }
    double* begin() { return m_p; }
    double* end() { return m_p + m_n; }
    const double* begin() const { return m_p; }
    const double* end() const { return m_p + m_n; }
    const double* cbegin() const { return begin(); }
    const double* cend() const { return end(); }
    std::reverse_iterator<double*> rbegin() { return std::reverse_iterator<double*>(end()); }
    std::reverse_iterator<double*> rend() { return std::reverse_iterator<double*>(begin()); }
    std::reverse_iterator<const double*> rbegin() const { return std::reverse_iterator<const double*>(end()); }
    std::reverse_iterator<const double*> rend() const { return std::reverse_iterator<const double*>(begin()); }

    double& operator[](size_t i) { return m_p[i]; }
    const double& operator[](size_t i) const { return m_p[i]; }
    double& front() { return m_p[0]; }
    const double& front() const { return m_p[0]; }
    double& back() { return m_p[m_n - 1]; }
    const double& back() const { return m_p[m_n - 1]; }

    void clear() { m_n = 0; }
    void reserve(size_t n) { Room(n, true); }
    void resize(size_t n, double v = 0.0)
    {
        if (n > m_n) {
            Room(n, true);
            std::fill(m_p + m_n, m_p + n, v);
        }
        m_n = (DWORD)n;
    }
    void push_back(double v)
    {
        if (m_n == capacity()) Room(m_n + 1, true);   // v is a copy: it may have been one of the values
        m_p[m_n++] = v;
    }
    void pop_back() { --m_n; }

    double* insert(const double* pos, double v) { return insert(pos, (size_t)1, v); }
    double* insert(const double* pos, size_t n, double v)
    {
        double* p = Open((size_t)(pos - m_p), n);
        std::fill_n(p, n, v);
        return p;
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    double* insert(const double* pos, It first, It last)
    {
        size_t at = (size_t)(pos - m_p);
        B_FigGeom t(first, last);   // the source may lie in this very list
        double* p = Open(at, t.size());
        std::copy(t.begin(), t.end(), p);
        return p;
    }
    double* insert(const double* pos, std::initializer_list<double> il) { return insert(pos, il.begin(), il.end()); }
    double* erase(const double* pos) { return erase(pos, pos + 1); }
    double* erase(const double* first, const double* last)
    {
        size_t a = (size_t)(first - m_p), b = (size_t)(last - m_p);
        std::memmove(m_p + a, m_p + b, (m_n - b) * sizeof(double));
        m_n -= (DWORD)(b - a);
        return m_p + a;
    }

    // Swaps the values; a list in its node's room keeps that room.
    void swap(B_FigGeom& o)
    {
        if (Owned() && o.Owned()) {
            std::swap(m_p, o.m_p);
            std::swap(m_n, o.m_n);
            std::swap(m_cap, o.m_cap);
            return;
        }
        B_FigGeom t(std::move(o));
        o = std::move(*this);
        *this = std::move(t);
    }

    friend bool operator==(const B_FigGeom& a, const B_FigGeom& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const B_FigGeom& a, const B_FigGeom& b) { return !(a == b); }
    friend bool operator==(const B_FigGeom& a, const std::vector<double>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    // A copy of the values as a vector of the run-time, for code that
    // holds geometry apart from a node.
    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

private:
    static const DWORD kOwned = 0x80000000u;     // m_p is a heap block of the list
    static const DWORD kCapMask = 0x7FFFFFFFu;

    bool Owned() const { return (m_cap & kOwned) != 0; }

    void Set(const double* src, size_t n)
    {
        // a source within this list is no longer than it: no new room
        Room(n, false);
        if (n) std::memmove(m_p, src, n * sizeof(double));
        m_n = (DWORD)n;
    }

    // Room for n values; keep: the present values stay.
    void Room(size_t n, bool keep)
    {
        if (n <= capacity()) return;
        if (n > kCapMask / 2) throw std::length_error("B_FigGeom");
        size_t cap = std::max(n, capacity() * 2);
        double* p = static_cast<double*>(::operator new(cap * sizeof(double)));
        if (keep && m_n) std::memcpy(p, m_p, m_n * sizeof(double));
        Release();
        m_p = p;
        m_cap = kOwned | (DWORD)cap;
    }

    // Opens n places at index at; returns the first.
    double* Open(size_t at, size_t n)
    {
        Room(m_n + n, true);
        std::memmove(m_p + at + n, m_p + at, (m_n - at) * sizeof(double));
        m_n += (DWORD)n;
        return m_p + at;
    }

    void Release()
    {
        if (Owned()) ::operator delete(m_p);
    }

    // Takes o's values, o left empty: its heap block changes hands; values
    // in its node's room are copied (the room stays with o).
    void Take(B_FigGeom& o) noexcept
    {
        if (o.Owned()) {
            Release();
            m_p = o.m_p;
            m_n = o.m_n;
            m_cap = o.m_cap;
            o.m_p = nullptr;
            o.m_cap = 0;
        } else if (o.m_n <= capacity()) {
            if (o.m_n) std::memcpy(m_p, o.m_p, o.m_n * sizeof(double));
            m_n = o.m_n;
        } else {
            Set(o.m_p, o.m_n);
        }
        o.m_n = 0;
    }

    double* m_p;     // the values
    DWORD m_n;       // their count
    DWORD m_cap;     // room for values, and kOwned
};

inline void swap(B_FigGeom& a, B_FigGeom& b) { a.swap(b); }
