// The further attributes of a figure node (raw records by number, as
// plug-ins store them), in one pointer: a node without any owns nothing,
// and the first record makes the list. Most figures have none, so the
// node pays a pointer for them rather than a whole vector.
//
// It offers the part of std::vector's interface the figure code uses,
// with the same meaning; iterators are pointers to the records, and a
// move cannot fail.
#pragma once
#include <windows.h>
#include <utility>
#include <vector>

struct tagB_FigAttrRec {
    DWORD no;
    std::vector<BYTE> data;
};

class B_FigAttrs {
public:
    typedef tagB_FigAttrRec value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef tagB_FigAttrRec& reference;
    typedef const tagB_FigAttrRec& const_reference;
    typedef tagB_FigAttrRec* iterator;
    typedef const tagB_FigAttrRec* const_iterator;
    typedef std::vector<tagB_FigAttrRec> List;

    B_FigAttrs() : m_p(nullptr) {}
    B_FigAttrs(const B_FigAttrs& o) : m_p(o.empty() ? nullptr : new List(*o.m_p)) {}
    B_FigAttrs(B_FigAttrs&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    explicit B_FigAttrs(const List& v) : m_p(v.empty() ? nullptr : new List(v)) {}
    ~B_FigAttrs() { delete m_p; }

    B_FigAttrs& operator=(const B_FigAttrs& o)
    {
        if (this != &o) Set(o.m_p);
        return *this;
    }
    B_FigAttrs& operator=(B_FigAttrs&& o) noexcept
    {
        if (this != &o) {
            delete m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    B_FigAttrs& operator=(const List& v)
    {
        Set(&v);
        return *this;
    }

    size_t size() const { return m_p ? m_p->size() : 0; }
    bool empty() const { return size() == 0; }

    tagB_FigAttrRec* begin() { return m_p ? m_p->data() : nullptr; }
    tagB_FigAttrRec* end() { return begin() + size(); }
    const tagB_FigAttrRec* begin() const { return m_p ? m_p->data() : nullptr; }
    const tagB_FigAttrRec* end() const { return begin() + size(); }

    tagB_FigAttrRec& operator[](size_t i) { return (*m_p)[i]; }
    const tagB_FigAttrRec& operator[](size_t i) const { return (*m_p)[i]; }

    void push_back(const tagB_FigAttrRec& r) { Made().push_back(r); }
    void push_back(tagB_FigAttrRec&& r) { Made().push_back(std::move(r)); }
    tagB_FigAttrRec* erase(const tagB_FigAttrRec* pos)
    {
        size_t at = (size_t)(pos - m_p->data());
        m_p->erase(m_p->begin() + at);
        return m_p->data() + at;
    }
    // Gives the list back: an empty one owns nothing.
    void clear()
    {
        delete m_p;
        m_p = nullptr;
    }

    void swap(B_FigAttrs& o) noexcept { std::swap(m_p, o.m_p); }

    // A copy of the records as a vector, for code that holds them apart
    // from a node.
    operator List() const { return m_p ? *m_p : List(); }

private:
    List& Made()
    {
        if (!m_p) m_p = new List;
        return *m_p;
    }
    void Set(const List* v)
    {
        if (!v || v->empty()) clear();
        else if (m_p) *m_p = *v;
        else m_p = new List(*v);
    }

    List* m_p;   // 0 while there are none
};

inline void swap(B_FigAttrs& a, B_FigAttrs& b) noexcept { a.swap(b); }
