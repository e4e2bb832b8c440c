// Collections: arrays, lists and maps, as templates (CArray, CList, CMap,
// CTypedPtrArray, CTypedPtrList, CTypedPtrMap) and as the framework's
// named classes (CByteArray, CWordArray, CDWordArray, CUIntArray,
// CPtrArray, CObArray, CStringArray, CPtrList, CObList, CStringList,
// CMapStringToPtr, CMapStringToOb, CMapStringToString, CMapWordToPtr,
// CMapWordToOb, CMapPtrToPtr, CMapPtrToWord).
//
// Layouts are the framework's (array: data, size, capacity, growth after
// the virtual table; list: head, tail, count, free list, blocks, block
// size; map: table, table size, count, free list, blocks, block size).
// Lists keep their nodes in blocks of m_nBlockSize nodes; maps their
// associations likewise. Elements are constructed and destroyed properly.
//
// An index outside [0, GetSize()) given to GetAt, SetAt, ElementAt,
// operator[], RemoveAt or InsertAt throws CInvalidArgException instead of
// touching memory outside the array; so does a POSITION of null given to
// GetAt/GetNext/GetPrev/SetAt/RemoveAt of a list. Bounds are checked so
// that no sum can overflow: RemoveAt(i, n) with a huge n is refused the
// same way, and growing to a size an index cannot count (InsertAt,
// SetAtGrow, Append, SetSize) throws CMemoryException.
//
// Serialize: arrays and lists of strings store the count (WriteCount) and
// then each string; arrays of numbers the count and then the elements;
// arrays and lists of pointers cannot be serialized (CNotSupportedException).
#pragma once
#include <windows.h>
#include <new>
#include <stdint.h>
#include <string.h>
#include <utility>
#include "afx/afxcmd.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"

// Arrays, lists and maps here all allocate raw memory first and then construct and destroy their
// elements in place. An array holds one contiguous buffer that moves when it grows, while lists
// and maps take nodes from AfxCollImpl blocks and return removed nodes to a free chain, so a live
// node keeps its address. A POSITION is that node address in disguise, or the
// BEFORE_START_POSITION marker before a map walk has begun. When a list or map loses its last
// element, its blocks are released as well. The named classes fix the element types, and the typed
// pointer templates over them add the casts.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

// -- element helpers ------------------------------------------------------------

template <class TYPE>
inline void AfxConstructElements(TYPE* p, INT_PTR n)
{
    // The parentheses value-initialise, so numbers and pointers start at zero. The memory must
    // hold no live object, since nothing is destroyed first.
    for (; n > 0; --n, ++p) ::new (static_cast<void*>(p)) TYPE();
}

// Ends the lifetime of n elements and leaves the memory allocated. The caller must then free it,
// overwrite it bytewise or construct in it again before those slots count as elements.
template <class TYPE>
inline void AfxDestructElements(TYPE* p, INT_PTR n)
{
    for (; n > 0; --n, ++p) p->~TYPE();
}

// Default element storage: the bytes as they are (as the framework does);
// types with a meaning of their own overload it.
template <class TYPE>
inline void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    // Storing writes the elements as one run of bytes. Loading treats a short read as the end of
    // the file and throws, so a partly filled run is not reported as success.
    if (ar.IsStoring())
        ar.Write(pElements, static_cast<UINT>(nCount * sizeof(TYPE)));
    else if (ar.Read(pElements, static_cast<UINT>(nCount * sizeof(TYPE))) != nCount * sizeof(TYPE))
        AfxThrowArchiveException(CArchiveException::endOfFile);
}
// A CString has to go through the archive's own operators, because the bytes of the object are not
// its text. The elements must already be constructed when loading, since each one is assigned to.
template <>
inline void SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
    for (; nCount > 0; --nCount, ++pElements) {
        if (ar.IsStoring()) ar << *pElements;
        else ar >> *pElements;
    }
}

template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    // Keys that differ only in their low four bits share a hash: 0x1230 and 0x123F both give
    // 0x123. The maps therefore compare the key itself after the hash matches.
    return static_cast<UINT>(static_cast<DWORD_PTR>(key) >> 4);
}
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    // Each step multiplies by 33 and adds the next byte: "ab" gives 97 * 33 + 98 = 3299. The sum
    // may wrap, which is well defined for an unsigned value. A null key hashes to 0, the same as
    // an empty string.
    UINT nHash = 0;
    if (key)
        while (*key) nHash = (nHash << 5) + nHash + static_cast<BYTE>(*key++);
    return nHash;
}
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    // Forwarding to the LPCSTR form gives a string the same hash whichever of the two key types a
    // map is declared with.
    return HashKey<LPCSTR>(static_cast<LPCSTR>(key));
}
template <>
inline UINT AFXAPI HashKey<void*>(void* key)
{
    // A pointer needs its own specialization because the static_cast of the general template
    // cannot turn a pointer into an integer.
    return static_cast<UINT>(reinterpret_cast<DWORD_PTR>(key) >> 4);
}

// -- node blocks of the lists and maps ------------------------------------------
// Nodes are taken from blocks of a set number of nodes, kept until the
// collection is emptied; a free node is chained to the next through pNext.

namespace AfxCollImpl {

// Bound checks written so that no sum can overflow.
// TRUE when [nIndex, nIndex + nCount) lies within [0, nSize).
inline bool RangeInside(INT_PTR nIndex, INT_PTR nCount, INT_PTR nSize)
{
    // The count is compared with the room left after nIndex, not added to it. With nSize 5 and
    // nIndex 2, a count of 3 passes, while INTPTR_MAX fails against 3 without overflowing. An
    // empty range at nIndex == nSize is accepted.
    return nIndex >= 0 && nCount >= 0 && nIndex <= nSize && nCount <= nSize - nIndex;
}
// a + b for two sizes or indexes (neither negative); a size beyond what
// an index can count is refused as memory that cannot be had.
inline INT_PTR SumSize(INT_PTR a, INT_PTR b)
{
    if (b > INTPTR_MAX - a) AfxThrowMemoryException();
    return a + b;
}

// Header at the start of each allocation; the nodes follow directly behind it. It links the blocks
// so that they can be freed without knowing the node type.
struct CBlock
{
    CBlock* pNext;
};

// Adds a block of n nodes to the free chain, lowest node first.
template <class NODE>
void GrowFree(CBlock*& blocks, NODE*& freeList, INT_PTR n)
{
    CBlock* b = static_cast<CBlock*>(::operator new(sizeof(CBlock) + n * sizeof(NODE)));
    b->pNext = blocks;
    blocks = b;
    NODE* nodes = reinterpret_cast<NODE*>(b + 1);
    // Counting down leaves nodes[0] at the head of the chain. For n = 3 the links become 0 -> 1 ->
    // 2 -> the former free list. Only pNext is written; keys, values and data stay unconstructed
    // until a node is taken.
    for (INT_PTR i = n - 1; i >= 0; --i) {
        nodes[i].pNext = freeList;
        freeList = &nodes[i];
    }
}

// Releases memory only. The collection must have destroyed the elements in its live nodes and
// dropped its own pointers into the blocks, for no destructor runs here.
inline void FreeBlocks(CBlock*& blocks)
{
    for (CBlock* b = blocks; b;) {
        // The link has to be read before the delete, as it lies inside the memory being freed.
        CBlock* n = b->pNext;
        ::operator delete(b);
        b = n;
    }
    blocks = nullptr;
}

} // namespace AfxCollImpl

// -- CArray ----------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~CArray() override { RemoveAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // New elements are constructed (zero for numbers and pointers).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0) AfxThrowInvalidArgException();
        // A negative nGrowBy keeps the present setting, and zero selects the automatic growth
        // worked out below.
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        // Size zero gives the buffer back, whereas RemoveAt leaves the capacity in place even when
        // it removes the last element.
        if (nNewSize == 0) {
            RemoveAll();
            return;
        }
        // Within the capacity the buffer does not move, so pointers to the remaining elements stay
        // valid. Only the difference between the two sizes is constructed or destroyed.
        if (nNewSize <= m_nMaxSize) {
            if (nNewSize > m_nSize) AfxConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
            else AfxDestructElements(m_pData + nNewSize, m_nSize - nNewSize);
            m_nSize = nNewSize;
            return;
        }
        INT_PTR grow = m_nGrowBy;
        // Automatic growth is an eighth of the size, held between 4 and 1024. The first Add to an
        // empty array makes room for 4; a full array of 100 grows by 12 to 112; one of 10000 grows
        // by 1024, not 1250.
        if (grow == 0) {
            grow = m_nSize / 8;
            grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
        }
        // If capacity plus growth would overflow, just the requested size is used. A request
        // beyond the grown capacity wins too: going from 100 to 200 elements allocates 200, not
        // 112.
        INT_PTR nNewMax = grow > INTPTR_MAX - m_nMaxSize ? nNewSize : m_nMaxSize + grow;
        if (nNewMax < nNewSize) nNewMax = nNewSize;
        // Refuses a capacity whose byte count would wrap in the multiplication below and give a
        // buffer far too small.
        if (static_cast<size_t>(nNewMax) > static_cast<size_t>(-1) / sizeof(TYPE)) AfxThrowMemoryException();
        TYPE* pNew = static_cast<TYPE*>(::operator new(nNewMax * sizeof(TYPE)));
        // elements move bytewise, as the framework's arrays always have
        if (m_nSize) memcpy(static_cast<void*>(pNew), static_cast<const void*>(m_pData), m_nSize * sizeof(TYPE));
        // Only the slots behind the moved elements are constructed. The old buffer is then freed
        // without running destructors, because its elements now live in the new one and would
        // otherwise be destroyed twice.
        AfxConstructElements(pNew + m_nSize, nNewSize - m_nSize);
        ::operator delete(m_pData);
        m_pData = pNew;
        m_nSize = nNewSize;
        m_nMaxSize = nNewMax;
    }

    // Shrinks the capacity to the size by moving the elements bytewise into an exact buffer. With
    // no elements the buffer is freed and m_pData becomes null. Pointers and references into the
    // array are invalid afterwards.
    void FreeExtra()
    {
        if (m_nSize == m_nMaxSize) return;
        TYPE* pNew = nullptr;
        if (m_nSize) {
            pNew = static_cast<TYPE*>(::operator new(m_nSize * sizeof(TYPE)));
            memcpy(static_cast<void*>(pNew), static_cast<const void*>(m_pData), m_nSize * sizeof(TYPE));
        }
        ::operator delete(m_pData);
        m_pData = pNew;
        m_nMaxSize = m_nSize;
    }

    // Destroys the constructed elements and frees the buffer, so the capacity falls to zero too.
    // The growth setting survives for later use.
    void RemoveAll()
    {
        if (m_pData) {
            AfxDestructElements(m_pData, m_nSize);
            ::operator delete(m_pData);
        }
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }

    const TYPE& GetAt(INT_PTR nIndex) const { Check(nIndex); return m_pData[nIndex]; }
    TYPE& GetAt(INT_PTR nIndex) { Check(nIndex); return m_pData[nIndex]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { Check(nIndex); m_pData[nIndex] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { Check(nIndex); return m_pData[nIndex]; }
    TYPE& ElementAt(INT_PTR nIndex) { Check(nIndex); return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Stores at nIndex and, if that lies past the end, grows the array first. Setting index 7 of
    // an array of 3 gives size 8, with slots 3 to 6 holding default values.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0) AfxThrowInvalidArgException();
        if (nIndex >= m_nSize) {
            TYPE copy(newElement);  // newElement may live in this array
            // The copy has to come before this call, which may free the buffer that newElement
            // refers to.
            SetSize(AfxCollImpl::SumSize(nIndex, 1));
            m_pData[nIndex] = copy;
            return;
        }
        m_pData[nIndex] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR nOld = m_nSize;
        INT_PTR n = src.m_nSize;
        // Appending an array to itself goes through a temporary copy, so the source is never the
        // array that is growing.
        if (&src == this) {
            CArray tmp;
            tmp.Copy(src);
            return Append(tmp);
        }
        SetSize(AfxCollImpl::SumSize(m_nSize, n));
        for (INT_PTR i = 0; i < n; ++i) m_pData[nOld + i] = src.m_pData[i];
        return nOld;
    }
    void Copy(const CArray& src)
    {
        if (&src == this) return;
        // Existing slots are reused and assigned over, and surplus ones are destroyed. The copy is
        // made element by element, so types such as CString go through their own assignment.
        SetSize(src.m_nSize);
        for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
    }

    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

    // nIndex may be GetSize() (adds at the end) or beyond (the array grows).
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        // A count of zero does nothing, provided the index is not negative. A negative index or
        // count throws before the array is touched.
        if (nIndex < 0 || nCount <= 0) {
            if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
            return;
        }
        TYPE copy(newElement);
        if (nIndex >= m_nSize) {
            SetSize(AfxCollImpl::SumSize(nIndex, nCount));
        } else {
            INT_PTR nOld = m_nSize;
            SetSize(AfxCollImpl::SumSize(m_nSize, nCount));
            // Opens the gap. Inserting 2 at index 1 of 5 elements: SetSize makes 7, the fresh
            // slots 5 and 6 are destroyed, elements 1 to 4 move bytewise to 3 to 6, and slots 1
            // and 2 are constructed anew. Without the destroy, the move would overwrite live
            // objects; without the construct, the assignments below would work on stale bytes of
            // moved elements.
            AfxDestructElements(m_pData + nOld, nCount);
            memmove(static_cast<void*>(m_pData + nIndex + nCount), static_cast<const void*>(m_pData + nIndex),
                    (nOld - nIndex) * sizeof(TYPE));
            AfxConstructElements(m_pData + nIndex, nCount);
        }
        for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray) AfxThrowInvalidArgException();
        // Must precede the use of tmp.m_pData[0], since an empty array has no first element to
        // read.
        if (pNewArray->m_nSize == 0) return;
        CArray tmp;
        tmp.Copy(*pNewArray);
        // Opens the whole gap at once by inserting the first element m_nSize times; the loop then
        // puts the real values in. Working from tmp lets an array be inserted into itself.
        InsertAt(nStartIndex, tmp.m_pData[0], tmp.m_nSize);
        for (INT_PTR i = 0; i < tmp.m_nSize; ++i) m_pData[nStartIndex + i] = tmp.m_pData[i];
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (!AfxCollImpl::RangeInside(nIndex, nCount, m_nSize)) AfxThrowInvalidArgException();
        if (nCount == 0) return;
        // The number of elements behind the removed range: taking 2 at index 3 out of 10 leaves 10
        // - 5 = 5 to move down.
        INT_PTR nMove = m_nSize - (nIndex + nCount);
        AfxDestructElements(m_pData + nIndex, nCount);
        if (nMove)
            memmove(static_cast<void*>(m_pData + nIndex), static_cast<const void*>(m_pData + nIndex + nCount),
                    nMove * sizeof(TYPE));
        // The capacity stays. Slots past the new size may still hold bytes of moved elements, so
        // they count as raw memory and must not be destroyed.
        m_nSize -= nCount;
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(m_nSize);
        } else {
            DWORD_PTR n = ar.ReadCount();
            // Loading replaces the contents. This also resets the capacity to zero, so the room
            // worked out below starts from nothing.
            SetSize(0);
            // grow with what the archive really holds: a count read from a
            // file is not trusted for one allocation
            const DWORD_PTR step = 4096;
            // Reads in steps of up to 4096 elements. For n = 10000 the sizes are 4096, 8192 and
            // 10000, each allocated only after the previous step was read in full. A short read
            // throws out of the loop and leaves the array at the size of the step in progress.
            for (DWORD_PTR done = 0; done < n;) {
                DWORD_PTR k = n - done < step ? n - done : step;
                if (static_cast<DWORD_PTR>(m_nMaxSize) < done + k) {
                    // room grows by doubling with what has been read
                    DWORD_PTR room = done * 2 > done + k ? done * 2 : done + k;
                    if (room > n) room = n;
                    SetSize(static_cast<INT_PTR>(room));
                }
                // Cuts the size back from the reserved room to what this step will fill. The
                // capacity is kept, so the following steps can often go on without another
                // allocation.
                SetSize(static_cast<INT_PTR>(done + k));
                SerializeElements<TYPE>(ar, m_pData + done, static_cast<INT_PTR>(k));
                done += k;
            }
            return;
        }
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
    }

protected:
    void Check(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    }

    // Null exactly when m_nMaxSize is 0. Of its m_nMaxSize slots the first m_nSize are constructed
    // and the rest are raw memory; the methods must keep this boundary exact.
    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    // Elements to add when the buffer must grow; 0 means the automatic amount computed in SetSize.
    INT_PTR m_nGrowBy;
};

// -- CList -----------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
    // One element with its links. The data member is alive only while the node is in the list; on
    // the free chain only pNext has a meaning.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };
    typedef AfxCollImpl::CBlock CBlock;

public:
    // Allocates nothing; the first added element brings the first block. A block size of zero or
    // less becomes 10.
    explicit CList(INT_PTR nBlockSize = 10)
        : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_pNodeFree(nullptr),
          m_pBlocks(nullptr), m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { NonEmpty(); return m_pNodeHead->data; }
    const TYPE& GetHead() const { NonEmpty(); return m_pNodeHead->data; }
    TYPE& GetTail() { NonEmpty(); return m_pNodeTail->data; }
    const TYPE& GetTail() const { NonEmpty(); return m_pNodeTail->data; }

    TYPE RemoveHead()
    {
        NonEmpty();
        CNode* p = m_pNodeHead;
        // The value is copied out first, because FreeNode destroys it and, for the last element,
        // frees the block it lies in.
        TYPE r = p->data;
        m_pNodeHead = p->pNext;
        if (m_pNodeHead) m_pNodeHead->pPrev = nullptr;
        else m_pNodeTail = nullptr;
        FreeNode(p);
        return r;
    }
    TYPE RemoveTail()
    {
        NonEmpty();
        CNode* p = m_pNodeTail;
        TYPE r = p->data;
        m_pNodeTail = p->pPrev;
        if (m_pNodeTail) m_pNodeTail->pNext = nullptr;
        else m_pNodeHead = nullptr;
        FreeNode(p);
        return r;
    }

    POSITION AddHead(ARG_TYPE newElement)
    {
        CNode* p = NewNode(nullptr, m_pNodeHead, newElement);
        if (m_pNodeHead) m_pNodeHead->pPrev = p;
        else m_pNodeTail = p;
        m_pNodeHead = p;
        return reinterpret_cast<POSITION>(p);
    }
    POSITION AddTail(ARG_TYPE newElement)
    {
        CNode* p = NewNode(m_pNodeTail, nullptr, newElement);
        if (m_pNodeTail) m_pNodeTail->pNext = p;
        else m_pNodeHead = p;
        m_pNodeTail = p;
        return reinterpret_cast<POSITION>(p);
    }
    void AddHead(CList* pNewList)
    {
        if (!pNewList) AfxThrowInvalidArgException();
        // Copying first makes it possible to add a list to itself; walking the live list while
        // adding to it would keep meeting the new nodes. Going through the copy from its tail
        // keeps the order: [1,2] put before [3] adds 2, then 1, and gives [1,2,3].
        CList tmp;
        for (POSITION pos = pNewList->GetHeadPosition(); pos;) tmp.AddTail(pNewList->GetNext(pos));
        for (POSITION pos = tmp.GetTailPosition(); pos;) AddHead(tmp.GetPrev(pos));
    }
    void AddTail(CList* pNewList)
    {
        if (!pNewList) AfxThrowInvalidArgException();
        CList tmp;
        for (POSITION pos = pNewList->GetHeadPosition(); pos;) tmp.AddTail(pNewList->GetNext(pos));
        for (POSITION pos = tmp.GetHeadPosition(); pos;) AddTail(tmp.GetNext(pos));
    }

    void RemoveAll()
    {
        // Reaches only linked nodes, as those on the free chain have no live data. FreeNode relies
        // on this when it calls RemoveAll with the head already null.
        for (CNode* p = m_pNodeHead; p; p = p->pNext) p->data.~TYPE();
        m_nCount = 0;
        m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
        AfxCollImpl::FreeBlocks(m_pBlocks);
    }

    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pNodeHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pNodeTail); }
    // The position moves on before the reference is returned, so the element just returned may be
    // removed without disturbing the walk. The position becomes null after the last element.
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext)->data; }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev)->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev)->data; }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position)
    {
        // Both neighbours, or the head and tail in their place, must be relinked before FreeNode,
        // which may release every block.
        CNode* p = Node(position);
        if (p->pPrev) p->pPrev->pNext = p->pNext;
        else m_pNodeHead = p->pNext;
        if (p->pNext) p->pNext->pPrev = p->pPrev;
        else m_pNodeTail = p->pPrev;
        FreeNode(p);
    }
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // Null means the front of the list here and the end of it in InsertAfter, so these two
        // calls do not throw on a null position.
        if (!position) return AddHead(newElement);
        CNode* old = Node(position);
        CNode* p = NewNode(old->pPrev, old, newElement);
        if (old->pPrev) old->pPrev->pNext = p;
        else m_pNodeHead = p;
        old->pPrev = p;
        return reinterpret_cast<POSITION>(p);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position) return AddTail(newElement);
        CNode* old = Node(position);
        CNode* p = NewNode(old, old->pNext, newElement);
        if (old->pNext) old->pNext->pPrev = p;
        else m_pNodeTail = p;
        old->pNext = p;
        return reinterpret_cast<POSITION>(p);
    }
    // The first element equal to searchValue after startAfter (from the
    // head when null); null when none.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The search starts behind startAfter, so passing the last hit back in finds the next
        // equal element without returning the same one again.
        CNode* p = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
        for (; p; p = p->pNext)
            if (p->data == searchValue) return reinterpret_cast<POSITION>(p);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        // An index out of range gives null and not an exception. Otherwise the walk from the head
        // takes nIndex steps, so the cost rises with the index.
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* p = m_pNodeHead;
        while (nIndex--) p = p->pNext;
        return reinterpret_cast<POSITION>(p);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(m_nCount);
            for (CNode* p = m_pNodeHead; p; p = p->pNext) SerializeElements<TYPE>(ar, &p->data, 1);
        } else {
            DWORD_PTR n = ar.ReadCount();
            // Loaded elements are appended to whatever the list already holds, unlike CArray,
            // which empties itself first. If a read throws, the elements added so far remain.
            while (n--) {
                TYPE v{};
                SerializeElements<TYPE>(ar, &v, 1);
                AddTail(v);
            }
        }
    }

protected:
    CNode* Node(POSITION pos) const
    {
        // Only null and the map marker can be recognised. A position must otherwise belong to a
        // live node of this list; it is used as an address without further test.
        if (!pos || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(pos);
    }
    // The node at rPosition; rPosition moves on along link.
    CNode* Step(POSITION& rPosition, CNode* CNode::*link) const
    {
        CNode* p = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(p->*link);
        return p;
    }
    void NonEmpty() const
    {
        if (!m_pNodeHead) AfxThrowInvalidArgException();
    }
    // Takes a node from the free chain, adding a block when the chain is empty, and sets the
    // node's own links. The caller must still point the neighbours, head or tail at it.
    CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value)
    {
        TYPE copy(value);  // value may live in this list
        if (!m_pNodeFree) AfxCollImpl::GrowFree(m_pBlocks, m_pNodeFree, m_nBlockSize);
        CNode* p = m_pNodeFree;
        m_pNodeFree = m_pNodeFree->pNext;
        p->pPrev = pPrev;
        p->pNext = pNext;
        ::new (static_cast<void*>(&p->data)) TYPE(std::move(copy));
        ++m_nCount;
        return p;
    }
    // The node must already be unlinked, with head and tail updated. When the count reaches zero
    // RemoveAll runs, and a node still linked would have its data destroyed a second time.
    void FreeNode(CNode* p)
    {
        p->data.~TYPE();
        p->pNext = m_pNodeFree;
        m_pNodeFree = p;
        if (--m_nCount == 0) RemoveAll();
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
    CNode* m_pNodeFree;
    CBlock* m_pBlocks;
    INT_PTR m_nBlockSize;
};

// -- CMap ------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
protected:
    // One key with its value, chained within its bucket. The full hash is stored so that unequal
    // keys are mostly dismissed without comparing them, and so that a walk can find its bucket
    // again.
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };
    typedef AfxCollImpl::CBlock CBlock;

public:
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_pFreeList(nullptr),
          m_pBlocks(nullptr), m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Assigns rValue only when the key is found; otherwise it keeps what the caller put there.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* a = GetAssocAt(key, nHash);
        if (!a) return FALSE;
        rValue = a->value;
        return TRUE;
    }
    // Finds the value or adds the key with a default one, so even reading a missing key makes the
    // map larger. Use Lookup to test without adding. The reference stays good until the key is
    // removed, as nodes do not move.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        CAssoc* a = GetAssocAt(key, nHash);
        if (!a) {
            // The table is missing before the first insertion and again after the map has been
            // emptied; it is made with the remembered number of buckets.
            if (!m_pHashTable) InitHashTable(m_nHashTableSize);
            a = NewAssoc(key);
            a->nHashValue = nHash;
            UINT b = nHash % m_nHashTableSize;
            a->pNext = m_pHashTable[b];
            m_pHashTable[b] = a;
        }
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (!m_pHashTable) return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key);
        const KEY& k = KeyOf(key);
        // Points at the link leading to the current association, be it the bucket head or the
        // pNext before it, so one assignment unlinks in both cases.
        CAssoc** pp = &m_pHashTable[nHash % m_nHashTableSize];
        for (CAssoc* a = *pp; a; pp = &a->pNext, a = a->pNext) {
            if (a->nHashValue == nHash && a->key == k) {
                *pp = a->pNext;
                // Comes after the unlinking, because removing the last association makes RemoveAll
                // walk and delete the table.
                FreeAssoc(a);
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        if (m_pHashTable) {
            for (UINT i = 0; i < m_nHashTableSize; ++i)
                for (CAssoc* a = m_pHashTable[i]; a; a = a->pNext) {
                    a->key.~KEY();
                    a->value.~VALUE();
                }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        // The bucket count is left alone, so a size chosen through InitHashTable still applies
        // when the map is filled again.
        m_nCount = 0;
        m_pFreeList = nullptr;
        AfxCollImpl::FreeBlocks(m_pBlocks);
    }

    // The marker stands for "before the first association"; finding the first bucket in use is
    // left to GetNextAssoc. An empty map gives null, which ends a loop before it starts.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
        if (!a || !m_pHashTable) AfxThrowInvalidArgException();
        if (rNextPosition == BEFORE_START_POSITION) {
            a = nullptr;
            for (UINT i = 0; i < m_nHashTableSize && !a; ++i) a = m_pHashTable[i];
            if (!a) AfxThrowInvalidArgException();
        }
        // The following association is looked up before returning, so the one just returned may be
        // removed during the walk. At the end of a chain the search goes on in the next bucket:
        // hash 20 with 17 buckets lies in bucket 3, so it resumes at 4. Null marks the end.
        CAssoc* next = a->pNext;
        if (!next)
            for (UINT i = a->nHashValue % m_nHashTableSize + 1; i < m_nHashTableSize && !next; ++i)
                next = m_pHashTable[i];
        rNextPosition = reinterpret_cast<POSITION>(next);
        rKey = a->key;
        rValue = a->value;
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        // A filled map ignores the call silently. Buckets are chosen by hash modulo table size, so
        // changing the size under existing associations would make them impossible to find.
        if (m_nCount) return;
        if (hashSize == 0) hashSize = 17;
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        // Without allocation only the size is remembered, and operator[] creates the table on the
        // first insertion.
        if (bAllocNow) {
            m_pHashTable = new CAssoc*[hashSize];
            memset(m_pHashTable, 0, sizeof(CAssoc*) * hashSize);
        }
        m_nHashTableSize = hashSize;
    }

protected:
    // Gives the lookup a KEY to compare with. A key already of that type is passed by reference;
    // another type, such as LPCSTR for a CString key, is converted once per search, and binding
    // the result to a const reference keeps it alive.
    static const KEY& KeyOf(const KEY& k) { return k; }
    template <class K>
    static KEY KeyOf(const K& k) { return KEY(k); }

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const
    {
        // The hash is set even when there is no table or no match, because operator[] uses it to
        // place the new association.
        nHash = HashKey<ARG_KEY>(key);
        if (!m_pHashTable) return nullptr;
        const KEY& k = KeyOf(key);
        for (CAssoc* a = m_pHashTable[nHash % m_nHashTableSize]; a; a = a->pNext)
            if (a->nHashValue == nHash && a->key == k) return a;
        return nullptr;
    }
    // Constructs the key and a default value in a free node and counts it. The hash and the bucket
    // link are left to operator[].
    CAssoc* NewAssoc(ARG_KEY key)
    {
        if (!m_pFreeList) AfxCollImpl::GrowFree(m_pBlocks, m_pFreeList, m_nBlockSize);
        CAssoc* a = m_pFreeList;
        m_pFreeList = m_pFreeList->pNext;
        ::new (static_cast<void*>(&a->key)) KEY(KeyOf(key));
        ::new (static_cast<void*>(&a->value)) VALUE();
        ++m_nCount;
        return a;
    }
    // As with list nodes, the association must be out of its bucket first, since the last one to
    // go triggers RemoveAll.
    void FreeAssoc(CAssoc* a)
    {
        a->key.~KEY();
        a->value.~VALUE();
        a->pNext = m_pFreeList;
        m_pFreeList = a;
        if (--m_nCount == 0) RemoveAll();
    }

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    CAssoc* m_pFreeList;
    CBlock* m_pBlocks;
    INT_PTR m_nBlockSize;
};

// -- the named collections -------------------------------------------------------

#define AFX_NAMED_ARRAY(name, T, ARG)                                       \
    class AFX_API name : public CArray<T, ARG>                              \
    {                                                                       \
        DECLARE_DYNAMIC(name)                                               \
    public:                                                                 \
        name() {}                                                           \
        void Serialize(CArchive& ar) override;                             \
    };

// The third argument is the type the methods accept: CStringArray stores CString objects but takes
// LPCSTR, so callers can pass plain text. The pointer arrays do not delete what their elements
// point to.
AFX_NAMED_ARRAY(CByteArray, BYTE, BYTE)
AFX_NAMED_ARRAY(CWordArray, WORD, WORD)
AFX_NAMED_ARRAY(CDWordArray, DWORD, DWORD)
AFX_NAMED_ARRAY(CUIntArray, UINT, UINT)
AFX_NAMED_ARRAY(CPtrArray, void*, void*)
AFX_NAMED_ARRAY(CObArray, CObject*, CObject*)
AFX_NAMED_ARRAY(CStringArray, CString, LPCSTR)
#undef AFX_NAMED_ARRAY

#define AFX_NAMED_LIST(name, T, ARG)                                        \
    class AFX_API name : public CList<T, ARG>                               \
    {                                                                       \
        DECLARE_DYNAMIC(name)                                               \
    public:                                                                 \
        explicit name(INT_PTR nBlockSize = 10) : CList<T, ARG>(nBlockSize) {} \
        void Serialize(CArchive& ar) override;                             \
    };

AFX_NAMED_LIST(CPtrList, void*, void*)
AFX_NAMED_LIST(CObList, CObject*, CObject*)
AFX_NAMED_LIST(CStringList, CString, LPCSTR)
#undef AFX_NAMED_LIST

#define AFX_NAMED_MAP(name, K, AK, V, AV)                                   \
    class AFX_API name : public CMap<K, AK, V, AV>                          \
    {                                                                       \
        DECLARE_DYNAMIC(name)                                               \
    public:                                                                 \
        explicit name(INT_PTR nBlockSize = 10) : CMap<K, AK, V, AV>(nBlockSize) {} \
    };

AFX_NAMED_MAP(CMapStringToPtr, CString, LPCSTR, void*, void*)
AFX_NAMED_MAP(CMapStringToOb, CString, LPCSTR, CObject*, CObject*)
AFX_NAMED_MAP(CMapStringToString, CString, LPCSTR, CString, LPCSTR)
AFX_NAMED_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
AFX_NAMED_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)
AFX_NAMED_MAP(CMapPtrToPtr, void*, void*, void*, void*)
AFX_NAMED_MAP(CMapPtrToWord, void*, void*, WORD, WORD)
#undef AFX_NAMED_MAP

static_assert(sizeof(CPtrArray) == 20 && sizeof(CStringArray) == 20, "arrays keep the framework's layout");
// 28 bytes are seven four-byte words: the virtual table pointer and six members. A member added to
// CList or CMap, or a build with 64-bit pointers, stops the compilation here.
static_assert(sizeof(CPtrList) == 28 && sizeof(CMapStringToPtr) == 28, "lists and maps keep the framework's layout");

// -- typed pointer collections ---------------------------------------------------

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    // The stored pointer is reinterpreted in place so that callers can assign through the
    // reference. Over CObArray this requires a TYPE whose CObject part lies at offset zero,
    // because no address adjustment takes place.
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    // This declaration hides both InsertAt forms of the base, so inserting a whole array needs a
    // call qualified with the base class.
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

// Typed view of a pointer list. Const access and removal return converted pointers, while
// non-const access returns references into the nodes. Exceptions for empty lists and null
// positions come from the base. The AddHead and AddTail forms that take a whole list are hidden by
// the ones declared here.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
};

// Over the maps whose values are void* (CMapStringToPtr, CMapWordToPtr, CMapPtrToPtr).
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    BOOL Lookup(KEY key, VALUE& rValue) const
    {
        // Starting from null means a missing key sets rValue to null, whereas the base map would
        // leave it unchanged.
        void* p = nullptr;
        BOOL b = BASE_CLASS::Lookup(key, p);
        rValue = static_cast<VALUE>(p);
        return b;
    }
    // Like the base, this adds a missing key, with a null pointer as its value.
    VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        void* v = nullptr;
        // The key is filled in by the base through the same reference, so KEY must be exactly the
        // stored key type here, such as CString over CMapStringToPtr. The value goes through a
        // void* and is cast afterwards.
        BASE_CLASS::GetNextAssoc(rPosition, rKey, v);
        rValue = static_cast<VALUE>(v);
    }
};
