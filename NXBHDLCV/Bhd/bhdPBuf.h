// The paged point buffer of the chain dimensions' transforms: an
// append-only list of points kept in pages of 256 entries (4096 bytes).
// The first ten page pointers live in the buffer itself; from the
// eleventh page on a table of page pointers is allocated (the inline ones
// copied over once) and grown as pages are added. Entry i is at page
// i / 256, slot i mod 256.
#pragma once
#include <windows.h>
#include <cstring>
#include <new>
#include "NXBCOMMN/BBATR_Attr.h"

class B_CPBuf {
public:
    enum { PAGE = 256, INLINE = 10 };
    B_CPBuf() : m_pTable(nullptr), m_nTable(0), m_nPages(0), m_nCount(0) { memset(m_inline, 0, sizeof(m_inline)); }
    ~B_CPBuf() { RemoveAll(); }
    B_CPBuf(const B_CPBuf&) = delete;
    B_CPBuf& operator=(const B_CPBuf&) = delete;

    // Appends one point; FALSE when no page could be had.
    BOOL Add(const tagRPT& pt)
    {
        if (m_nCount == m_nPages * PAGE && !AddPage()) return FALSE;
        Page(m_nCount / PAGE)[m_nCount % PAGE] = pt;
        ++m_nCount;
        return TRUE;
    }
    // NULL outside 0 .. GetSize() - 1.
    const tagRPT* GetAt(int i) const
    {
        if (i < 0 || i >= m_nCount) return nullptr;
        return &Page(i / PAGE)[i % PAGE];
    }
    int GetSize() const { return m_nCount; }
    int GetPageCount() const { return m_nPages; }
    void RemoveAll()
    {
        for (int p = 0; p < m_nPages; ++p) delete[] Page(p);
        delete[] m_pTable;
        m_pTable = nullptr;
        m_nTable = 0;
        m_nPages = 0;
        m_nCount = 0;
        memset(m_inline, 0, sizeof(m_inline));
    }

private:
    tagRPT* Page(int p) const { return m_pTable ? m_pTable[p] : m_inline[p]; }
    BOOL AddPage()
    {
        tagRPT* page = new (std::nothrow) tagRPT[PAGE];
        if (!page) return FALSE;
        if (m_nPages < INLINE && !m_pTable) {
            m_inline[m_nPages++] = page;
            return TRUE;
        }
        if (!m_pTable || m_nPages == m_nTable) {
            int cap = m_nTable ? m_nTable * 2 : INLINE * 2;
            tagRPT** t = new (std::nothrow) tagRPT*[cap];
            if (!t) {
                delete[] page;
                return FALSE;
            }
            for (int i = 0; i < m_nPages; ++i) t[i] = Page(i);
            delete[] m_pTable;
            m_pTable = t;
            m_nTable = cap;
        }
        m_pTable[m_nPages++] = page;
        return TRUE;
    }
    tagRPT* m_inline[INLINE];
    tagRPT** m_pTable;
    int m_nTable;
    int m_nPages;
    int m_nCount;
};
