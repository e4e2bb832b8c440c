// Alteration records: one undoable change of the figure tree at a time.
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBCOMMN/BGB_CZum.h"
#include <algorithm>
#include <vector>

namespace {

struct AttrSave {
    B_FigNode* node;
    BBATR_StdAttr attr;
    std::vector<tagB_FigAttrRec> attrs;
};
struct FormSave {
    B_FigNode* node;
    B_FigGeom geom;
    B_FigText text;
};
struct LinkSave {
    B_FigNode* node;
    B_FigNode* parent;    // detached from / attached to
    B_FigNode* before;    // detached: the sibling it stood before
    BOOL attached;
};
struct Alteration {
    DWORD message = 0;
    B_FigNode* node = nullptr;
    DWORD figId = 0;
    std::vector<AttrSave> attrs;
    std::vector<FormSave> forms;
    std::vector<LinkSave> links;
    BOOL Empty() const { return attrs.empty() && forms.empty() && links.empty(); }
};

Alteration* g_open = nullptr;
std::vector<Alteration*>& Closed()
{
    static std::vector<Alteration*> v;
    return v;
}

// Nodes attached by an alteration that is put back are freed once all its
// links are undone (a node may be recorded more than once).
void FreeLater(B_FigNode* n)
{
    static std::vector<B_FigNode*> pending;
    if (n) {
        if (std::find(pending.begin(), pending.end(), n) == pending.end()) pending.push_back(n);
        return;
    }
    std::vector<B_FigNode*> all;
    all.swap(pending);
    for (B_FigNode* p : all)
        if (!p->parent) bfigFreeNode(p);
}

void FreeAlteration(Alteration* a)
{
    // Nodes detached by it belong to it while it can be undone.
    std::vector<B_FigNode*> freed;
    for (LinkSave& l : a->links) {
        if (l.attached || !l.node || l.node->parent) continue;
        if (std::find(freed.begin(), freed.end(), l.node) != freed.end()) continue;
        freed.push_back(l.node);
    }
    for (B_FigNode* n : freed) bfigFreeNode(n);
    delete a;
}

void InsertBefore(B_FigNode* parent, B_FigNode* node, B_FigNode* before)
{
    bfigAppendChild(parent, node);
    if (!before || before->parent != (ULONG_PTR)parent) return;
    // Move the node from the end to its place before `before`.
    B_FigNode* last = node->prev;
    if (last) last->next = nullptr;
    parent->lastChild = last;
    node->next = before;
    node->prev = before->prev;
    if (before->prev) before->prev->next = node; else parent->child = node;
    before->prev = node;
}

}  // namespace

BFG_CAlt::BFG_CAlt() : m_bBegun(FALSE) {}
BFG_CAlt::~BFG_CAlt() { End(); }

BOOL BFG_CAlt::Begin(B_FigNode* node, DWORD message)
{
    if (m_bBegun || g_open) return FALSE;
    g_open = new Alteration();
    g_open->message = message;
    g_open->node = node;
    m_bBegun = TRUE;
    return TRUE;
}

void BFG_CAlt::End()
{
    if (!m_bBegun) return;
    m_bBegun = FALSE;
    Alteration* a = g_open;
    g_open = nullptr;
    if (!a) return;
    if (a->Empty()) {
        delete a;
        return;
    }
    BGB_CSheet* sheet = a->node ? a->node->Sheet() : nullptr;
    if (sheet && sheet->GetZum()) sheet->GetZum()->AddUndoStep();
    Closed().push_back(a);
}

DWORD BFG_CAlt::CurrentMessage() { return g_open ? g_open->message : 0; }
B_FigNode* BFG_CAlt::CurrentNode() { return g_open ? g_open->node : nullptr; }
BOOL BFG_CAlt::IsOpen() { return g_open != nullptr; }
DWORD BFG_CAlt::CurrentFigId() { return g_open ? g_open->figId : 0; }
DWORD BFG_CAlt::ClosedCount() { return (DWORD)Closed().size(); }

namespace {
void Restore(Alteration* a);
}

void BFG_CAlt::Cancel()
{
    if (!m_bBegun) return;
    m_bBegun = FALSE;
    Alteration* a = g_open;
    g_open = nullptr;
    if (a) Restore(a);
}

BOOL BFG_CAlt::UndoLast()
{
    if (Closed().empty()) return FALSE;
    Alteration* a = Closed().back();
    Closed().pop_back();
    Restore(a);
    return TRUE;
}

namespace {
void Restore(Alteration* a)
{
    // Forms and attributes first (nodes that the alteration attached still
    // live), then the links in reverse order.
    for (FormSave& f : a->forms) {
        f.node->geom = f.geom;
        f.node->text = f.text;
    }
    for (AttrSave& s : a->attrs) {
        s.node->attr = s.attr;
        s.node->attrs = s.attrs;
    }
    for (auto it = a->links.rbegin(); it != a->links.rend(); ++it) {
        if (it->attached) {
            // Detached again; a node detached later in the same alteration
            // is put back by its own record first.
            if (it->node->parent) bfigDetach(it->node);
            FreeLater(it->node);
        } else if (it->parent && !it->node->parent) {
            InsertBefore(it->parent, it->node, it->before);
        }
    }
    FreeLater(nullptr);
    a->links.clear();
    delete a;
}
}  // namespace

void BFG_CAlt::Reset()
{
    for (Alteration* a : Closed()) FreeAlteration(a);
    Closed().clear();
}

void bfigAltAttrCopy(B_FigNode* node)
{
    if (!g_open || !node) return;
    for (AttrSave& s : g_open->attrs)
        if (s.node == node) return;
    g_open->attrs.push_back(AttrSave{node, node->attr, node->attrs});
}

void bfrmAlt(B_FigNode* form)
{
    if (!g_open || !form) return;
    for (FormSave& s : g_open->forms)
        if (s.node == form) return;
    g_open->forms.push_back(FormSave{form, form->geom, form->text});
}

void bfrmAltID(DWORD figId)
{
    if (g_open) g_open->figId = figId;
}

void baltAttach(B_FigNode* parent, B_FigNode* node)
{
    if (!parent || !node || !bfigAppendChild(parent, node)) return;
    if (g_open) g_open->links.push_back(LinkSave{node, parent, nullptr, TRUE});
}

void baltInsert(B_FigNode* parent, B_FigNode* node, B_FigNode* before)
{
    if (!parent || !node || !bfigInsertChild(parent, node, before)) return;
    if (g_open) g_open->links.push_back(LinkSave{node, parent, nullptr, TRUE});
}

void baltDetach(B_FigNode* node)
{
    if (!node) return;
    B_FigNode* parent = node->Parent();
    B_FigNode* before = node->next;
    bfigDetach(node);
    if (g_open && parent) g_open->links.push_back(LinkSave{node, parent, before, FALSE});
}
