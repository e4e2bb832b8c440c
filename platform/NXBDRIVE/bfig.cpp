// The figure tree: nodes, chains, attributes, group numbers, the walker.
#include "NXBDRIVE/bfig.h"
#include "bfigpool.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "BRENORST/lmtrans.h"
#include <cstring>
#include <map>

namespace {

// Keeps figures as a tree of nodes: a sheet holds a chain of top figures, and each node holds a
// chain of children. A node is made detached, linked in by the append and insert functions,
// unlinked by bfigDetach, and freed with its whole subtree. The parent field tells the three
// states apart: 0 is detached, a value with its low bit set is a sheet, any other value is the
// parent node. Group numbers come from a counter in the BGB_CZum, which a load raises past the
// numbers it reads.
DWORD g_nextHandle = 1;

struct LoadState {
    DWORD base;
    DWORD maxSeen;
    BOOL active;
};
// A function-local static is built on first use, so the map exists whatever order the program's
// globals are constructed in.
std::map<BGB_CZum*, LoadState>& Loads()
{
    static std::map<BGB_CZum*, LoadState> m;
    return m;
}

// The sheet frees its figures through the driver.
struct InstallFree {
    InstallFree() { bgbSetSheetFigureFree(&bfigFreeSheetFigures); }
    ~InstallFree() { bgbSetSheetFigureFree(nullptr); }
} g_installFree;

// Asks the processor for a node's first two cache lines (its links and
// kind, its attributes, the start of its geometry) and for the memory a
// little further on: nodes made one after the other lie in step in their
// pool slabs, so a walk along a chain comes there soon.
inline void Prefetch(const B_FigNode* n)
{
    __builtin_prefetch(n);
    __builtin_prefetch((const char*)n + 64);
    __builtin_prefetch((const char*)n + 1024);
}

// Frees n, its later siblings and everything below them. It touches no parent, sheet or earlier
// sibling, so the caller must unlink the chain first.
void FreeChain(B_FigNode* n)
{
    // Iterative over siblings, recursive over children (depth is bounded
    // by the readers).
    while (n) {
        // The link is read before the delete, since it is gone with the node.
        B_FigNode* next = n->next;
        if (next) Prefetch(next);
        FreeChain(n->child);
        delete n;
        n = next;
    }
}

}  // namespace

// Climbs to the top figure and strips the tag bit from its parent. A node in a detached tree gives
// nullptr, because its root has parent 0.
BGB_CSheet* tagB_FigElem::Sheet() const
{
    const tagB_FigElem* n = this;
    while (n->parent && !(n->parent & 1)) n = (const tagB_FigElem*)n->parent;
    return (n->parent & 1) ? (BGB_CSheet*)(n->parent & ~(ULONG_PTR)1) : nullptr;
}

namespace {

// Every plain member of a new node is set here: the node is not
// zero-filled first.
B_FigNode* Fresh(B_FigNode* n, DWORD kind)
{
    n->parent = 0;
    n->next = nullptr;
    n->kind = kind;
    n->child = nullptr;
    n->lastChild = nullptr;
    n->prev = nullptr;
    n->subKind = 0;
    n->alive = 1;
    n->grpNo = 0;
    // The counter only goes up, so a freed node's handle is not given to the next one.
    n->handleId = g_nextHandle++;
    n->attr = BBATR_StdAttr{0x2000, 0, 0, 0, 0};
    return n;
}

}  // namespace

B_FigNode* bfigNewNode(DWORD kind) { return Fresh(new B_FigNode, kind); }

B_FigNode* bfigNewNodeRoom(DWORD kind, size_t nGeom)
{
    // Nine doubles or more get a plain node without room, as the pool has no slot size for them.
    if (nGeom > BFIG_POOL_MAXROOM) return bfigNewNode(kind);
    void* p = bfigPoolTake(nGeom);
    // The node class has its own operator new, so the global placement form is named explicitly.
    B_FigNode* n = ::new (p) B_FigNode;   // the pool's place: its delete is the node's own
    // n + 1 is the first byte after the node, where the slot has its nGeom doubles.
    n->geom.UseRoom(reinterpret_cast<double*>(n + 1), nGeom);
    return Fresh(n, kind);
}

void bfigFreeNode(B_FigNode* node)
{
    if (!node) return;
    // Detaching comes first, so that neither the siblings nor the parent or sheet keep a pointer
    // to freed memory.
    bfigDetach(node);
    FreeChain(node->child);
    delete node;
}

BOOL bfigAppendTop(BGB_CSheet* sheet, B_FigNode* node)
{
    // A node that already has a parent is refused: relinking it would leave its old chain pointing
    // into the new one.
    if (!sheet || !node || node->parent) return FALSE;
    node->parent = (ULONG_PTR)sheet | 1;
    node->next = nullptr;
    B_FigNode* last = (B_FigNode*)sheet->GetLastTop();
    node->prev = last;
    if (last)
        last->next = node;
    // On an empty sheet the node becomes both first and last; otherwise the first stays and only
    // the last moves.
    sheet->SetTopChain(last ? sheet->GetFirstTop() : node, node);
    sheet->SetFigureCount(sheet->GetFigureCount() + 1);
    return TRUE;
}

BOOL bfigInsertTopAfter(BGB_CSheet* sheet, B_FigNode* node, B_FigNode* after)
{
    // A missing anchor, one from elsewhere, or the last figure all end in a plain append. Past
    // this test after->next is not null, which the linking below relies on.
    if (!after || after->parent != ((ULONG_PTR)sheet | 1) || after == (B_FigNode*)sheet->GetLastTop())
        return bfigAppendTop(sheet, node);
    if (!node || node->parent) return FALSE;
    node->parent = (ULONG_PTR)sheet | 1;
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
    sheet->SetFigureCount(sheet->GetFigureCount() + 1);
    return TRUE;
}

BOOL bfigInsertChild(B_FigNode* parent, B_FigNode* node, B_FigNode* before)
{
    // An anchor that is not a child of this parent means append, so the call still succeeds for a
    // valid node.
    if (!before || before->parent != (ULONG_PTR)parent) return bfigAppendChild(parent, node);
    if (!parent || !node || node->parent || node == parent) return FALSE;
    node->parent = (ULONG_PTR)parent;
    node->next = before;
    node->prev = before->prev;
    // With no earlier sibling the new node becomes the first child. lastChild needs no change,
    // since before still follows it.
    if (before->prev) before->prev->next = node;
    else parent->child = node;
    before->prev = node;
    return TRUE;
}

BOOL bfigAppendChild(B_FigNode* parent, B_FigNode* node)
{
    if (!parent || !node || node->parent || node == parent) return FALSE;
    node->parent = (ULONG_PTR)parent;
    node->next = nullptr;
    node->prev = parent->lastChild;
    if (parent->lastChild)
        parent->lastChild->next = node;
    else
        parent->child = node;
    parent->lastChild = node;
    return TRUE;
}

void bfigDetach(B_FigNode* node)
{
    if (!node || !node->parent) return;
    if (node->parent & 1) {
        BGB_CSheet* sheet = (BGB_CSheet*)(node->parent & ~(ULONG_PTR)1);
        B_FigNode* first = (B_FigNode*)sheet->GetFirstTop();
        B_FigNode* last = (B_FigNode*)sheet->GetLastTop();
        if (node->prev) node->prev->next = node->next;
        if (node->next) node->next->prev = node->prev;
        if (first == node) first = node->next;
        if (last == node) last = node->prev;
        sheet->SetTopChain(first, last);
        // The test keeps the unsigned count from wrapping below zero.
        if (sheet->GetFigureCount()) sheet->SetFigureCount(sheet->GetFigureCount() - 1);
    } else {
        B_FigNode* p = (B_FigNode*)node->parent;
        if (node->prev) node->prev->next = node->next;
        if (node->next) node->next->prev = node->prev;
        if (p->child == node) p->child = node->next;
        if (p->lastChild == node) p->lastChild = node->prev;
    }
    // Clearing the links makes the node fit for another append or insert. Its own children stay
    // attached.
    node->parent = 0;
    node->next = node->prev = nullptr;
}

void bfigFreeSheetFigures(BGB_CSheet* sheet)
{
    if (!sheet) return;
    B_FigNode* first = (B_FigNode*)sheet->GetFirstTop();
    // The sheet is emptied before the nodes go, so it never points at freed figures.
    sheet->SetTopChain(nullptr, nullptr);
    sheet->SetFigureCount(0);
    FreeChain(first);
}

B_FigNode* bfigNodeChild(B_FigNode* node, int i)
{
    if (!node || i < 0) return nullptr;
    B_FigNode* c = node->child;
    while (c && i-- > 0) c = c->next;
    return c;
}

int bfigGetChildren(B_FigNode* node)
{
    int n = 0;
    for (B_FigNode* c = node ? node->child : nullptr; c; c = c->next) ++n;
    return n;
}

B_FigNode* bfigNodeFounder(B_FigNode* node)
{
    if (!node) return nullptr;
    while (node->parent && !(node->parent & 1)) node = (B_FigNode*)node->parent;
    return node;
}

DWORD bfigHandleID(B_FigNode* node) { return node ? node->handleId : 0; }

BOOL bfigIsAlive(B_FigNode* node) { return node && node->alive; }

// The standard attribute lives in the node itself, the others in a list searched by number. The
// result points into the node's own storage, so setting or adding attributes can make it stale.
const void* bfigAttr(B_FigNode* node, DWORD no, DWORD* pSize)
{
    if (pSize) *pSize = 0;
    if (!node) return nullptr;
    if (no == B_FIGATTR_STD) {
        if (pSize) *pSize = sizeof(node->attr);
        return &node->attr;
    }
    for (auto& a : node->attrs)
        if (a.no == no) {
            if (pSize) *pSize = (DWORD)a.data.size();
            return a.data.data();
        }
    return nullptr;
}

// Walks the listed attributes only; the standard one is not among them.
const void* bfigAttrEnum(B_FigNode* node, int i, DWORD* pNo, DWORD* pSize)
{
    if (!node || i < 0 || i >= (int)node->attrs.size()) return nullptr;
    if (pNo) *pNo = node->attrs[i].no;
    if (pSize) *pSize = (DWORD)node->attrs[i].data.size();
    return node->attrs[i].data.data();
}

BOOL bfigSetAttr(B_FigNode* node, DWORD no, const void* data, DWORD size)
{
    if (!node) return FALSE;
    if (no == B_FIGATTR_STD) {
        // The standard attribute has a fixed layout, so any other size is refused and the old
        // value stays.
        if (size != sizeof(node->attr) || !data) return FALSE;
        memcpy(&node->attr, data, size);
        return TRUE;
    }
    // An existing record is overwritten in place, so a number occurs at most once in the list.
    for (auto& a : node->attrs)
        if (a.no == no) {
            a.data.assign((const BYTE*)data, (const BYTE*)data + size);
            return TRUE;
        }
    tagB_FigAttrRec r;
    r.no = no;
    r.data.assign((const BYTE*)data, (const BYTE*)data + size);
    node->attrs.push_back(std::move(r));
    return TRUE;
}

DWORD bfigGetNextGrpNo(BGB_CZum* zum) { return zum ? zum->GetNextGrpNo() : 0; }

DWORD bfigTakeGrpNo(BGB_CZum* zum)
{
    if (!zum) return 0;
    DWORD n = zum->GetNextGrpNo();
    zum->SetNextGrpNo(n + 1);
    return n;
}

BOOL bfigStartOfLoad(BGB_CZum* zum, DWORD base)
{
    if (!zum) return FALSE;
    // Starting again for the same zum replaces the earlier state, including its highest number
    // seen.
    Loads()[zum] = LoadState{base, 0, TRUE};
    return TRUE;
}

void bfigNoteLoadedGrpNo(BGB_CZum* zum, DWORD grpNo)
{
    auto it = Loads().find(zum);
    if (it != Loads().end() && grpNo > it->second.maxSeen) it->second.maxSeen = grpNo;
    // Raises the counter even when no load is open. 0xFFFFFFFF is left out because adding 1 would
    // wrap it to 0.
    if (zum && grpNo >= zum->GetNextGrpNo() && grpNo != 0xFFFFFFFF) zum->SetNextGrpNo(grpNo + 1);
}

BOOL bfigEndOfLoad(BGB_CZum* zum)
{
    auto it = Loads().find(zum);
    if (it == Loads().end()) return FALSE;
    DWORD next = zum->GetNextGrpNo();
    // The counter ends as the largest of its own value, the base and the highest number seen plus
    // 1. With base 500 and highest number 120, the counter is already 121 and becomes 500.
    if (it->second.base > next) next = it->second.base;
    if (it->second.maxSeen != 0xFFFFFFFF && it->second.maxSeen >= next) next = it->second.maxSeen + 1;
    zum->SetNextGrpNo(next);
    Loads().erase(it);
    return TRUE;
}

// The current matrix is the drawing libraries' one (lmtrans.h).
void bfigSetTransMatrix(const double m[6]) { lmtransSet(m); }
void bfigGetTransMatrix(double m[6]) { lmtransGet(m); }

static DWORD CountChain(B_FigNode* n)
{
    DWORD c = 0;
    // Each node counts as 1 plus its descendants, so a top figure with two childless children
    // gives 3.
    for (; n; n = n->next) c += 1 + CountChain(n->child);
    return c;
}

DWORD bfigCountFigures(BGB_CZum* zum)
{
    if (!zum) return 0;
    DWORD c = 0;
    for (int i = 0; i < zum->GetSheetCount(); ++i) c += CountChain((B_FigNode*)zum->GetSheetAt(i)->GetFirstTop());
    return c;
}

BFG_CWalkTop::BFG_CWalkTop(BGB_CSheet* sheet, B_FigNode* first)
    : m_pSheet(sheet), m_pFirst(first), m_pNext(nullptr), m_bStarted(FALSE)
{
}

void BFG_CWalkTop::Reset() { m_bStarted = FALSE; }

B_FigNode* BFG_CWalkTop::Next()
{
    if (!m_bStarted) {
        m_bStarted = TRUE;
        // The start is looked up on the first call, so figures appended between construction and
        // that call are seen. A given first node takes precedence over the sheet.
        m_pNext = m_pFirst ? m_pFirst : (m_pSheet ? (B_FigNode*)m_pSheet->GetFirstTop() : nullptr);
    }
    B_FigNode* n = m_pNext;
    if (n) {
        // The successor is saved before the node is handed out, so the caller may free the
        // returned node. The saved successor must stay alive until the next call. At the end the
        // walk keeps giving nullptr until Reset.
        m_pNext = n->next;
        // the next figure is asked for once this one is dealt with: its
        // node and the geometry after it are fetched meanwhile
        if (m_pNext) Prefetch(m_pNext);
    }
    return n;
}
