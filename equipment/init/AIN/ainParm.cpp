// The parameter records that the start-up library exports. Their members
// are inline; this file is compiled without inlining and uses each of
// them once, so that every member is emitted here and exported (the .def
// files of both builds list them). Nothing calls ainParmEmit.
#include "AIN/ZOB_Parm.h"
#include <new>

namespace {

// Uses the four members that a value type has: the default constructor, the copy constructor (b
// from *a), the copy assignment (back into *a) and the destructor. p must point to writable
// storage large enough and suitably aligned for T, since nothing here checks it.
template <class T> void Values(void* p)
{
    T* a = new (p) T;
    T b(*a);
    *a = b;
    // Placement new took no memory, so the destructor is called by hand and the storage stays with
    // the caller; b is destroyed at the closing brace.
    a->~T();
}

// Keeps a call whose answer is otherwise unused.
volatile const void* s_sink;
// Only the address is kept and nothing here reads through it, so v may also be a temporary that
// ends with the statement.
template <class T> void Sink(const T& v) { s_sink = &v; }

// For a type whose copy members are not to be used here: naming them, as Values does, would
// require T to be copyable.
template <class T> void Plain(void* p)
{
    T* a = new (p) T;
    a->~T();
}

} // namespace

// External linkage makes the compiler keep this function, and with it the member calls, although
// there is no caller. A type's inline member is emitted through its use in one of the cases.
extern "C" void ainParmEmit(void* p, int n)
{
    // As n is known only at run time, no branch can be dropped; the numbers merely keep the types
    // apart.
    switch (n) {
    case 0: Values<ZOB_CSeiatuRec>(p); static_cast<ZOB_CSeiatuRec*>(p)->Clear(); break;
    case 1: Values<ZOB_CSeiatuInfo>(p); static_cast<ZOB_CSeiatuInfo*>(p)->Clear(); break;
    case 2: {
        Values<ZOB_CKelosInfo>(p);
        // Uses the constructor that takes the tag structure, which Values does not reach.
        ZOB_CKelosInfo* k = new (p) ZOB_CKelosInfo(*static_cast<const tagZOB_FigAttrBzi_GKelosInfo*>(p));
        Sink(k->GetPieceKeitoName());
        Sink(k->GetPieceHaikanNo());
        Sink(k->GetPieceNo());
        Sink(k->GetUnitKeitoName());
        Sink(k->GetUnitHaikanNo());
        Sink(k->GetUnitNo());
        break;
    }
    case 3: Values<ZOB_GetFlexKeito>(p); break;
    case 4: Values<tagZOB_FlexKukan>(p); break;
    case 5: Values<ZOB_BziGetFlexKukanInfo>(p); break;
    case 6: Values<ZOB_CGetBokiArea>(p); break;
    case 7: {
        Values<ZOB_CGrpSAttrParm>(p);
        ZOB_CGrpSAttrParm* g = static_cast<ZOB_CGrpSAttrParm*>(p);
        // Passing the getters' answers to the setter uses all three members in one statement and
        // needs no sample values.
        g->SetHead(g->GetHead(), g->GetHeadFlg());
        g->SetBokiLead(g->GetBokiLead(), g->GetBokiLeadFlg());
        break;
    }
    case 8: {
        Values<ZOB_CKLOSChohyoAttrParm>(p);
        ZOB_CKLOSChohyoAttrParm* c = static_cast<ZOB_CKLOSChohyoAttrParm*>(p);
        c->SetHead(c->GetHead());
        c->SetPieceLayout(c->GetPieceLayout());
        c->SetUnitLayout(c->GetUnitLayout());
        c->SetDispSet(c->GetDispSet());
        c->SetData(c->GetData());
        break;
    }
    case 9: {
        Values<ZOB_CKLOSPipeDrawArea>(p);
        // The constructor with a point and two numbers is a separate symbol from the default one
        // in Values.
        ZOB_CKLOSPipeDrawArea* a = new (p) ZOB_CKLOSPipeDrawArea(tagRPT{0, 0}, 0, 0);
        a->SetBase(a->GetBase());
        a->SetWidth(a->GetWidth());
        a->SetHeight(a->GetHeight());
        break;
    }
    case 10: {
        Values<ZOB_CKLOSPipeDrawXYScaleMoveParm>(p);
        ZOB_CKLOSPipeDrawXYScaleMoveParm* m = static_cast<ZOB_CKLOSPipeDrawXYScaleMoveParm*>(p);
        m->SetPUflg(m->GetPUflg());
        m->SetCurArea(m->GetCurArea());
        m->SetNewArea(m->GetNewArea());
        m->SetIncChkn(m->GetIncChkn());
        break;
    }
    case 11: {
        Values<ZOB_CKLOSChoHittestParm>(p);
        ZOB_CKLOSChoHittestParm* h = static_cast<ZOB_CKLOSChoHittestParm*>(p);
        // The setters' arguments are read straight from the fields here.
        h->SetPoi(h->m_pt);
        h->SetNode(h->m_pNode);
        break;
    }
    case 12: {
        Values<ZOB_CKLOSChoAddNodeParm>(p);
        ZOB_CKLOSChoAddNodeParm* a = static_cast<ZOB_CKLOSChoAddNodeParm*>(p);
        a->SetPoi(a->m_pt);
        a->SetNode(nullptr);
        break;
    }
    case 13: Values<ZOB_KELOS_Chohaizu_Elem>(p); break;
    case 14: Values<ZOB_KELOS_Chohaizu_Elem_Array>(p); break;
    case 15: {
        Values<ZOB_CKLOSChohaizuAttrParm>(p);
        ZOB_CKLOSChohaizuAttrParm* c = static_cast<ZOB_CKLOSChohaizuAttrParm*>(p);
        Sink(c->CHZ_Elem());
        // The overload with an index needs its own call, because each overload is emitted
        // separately.
        Sink(c->CHZ_Elem(0));
        c->SetDrawAreaOnly(c->GetDrawAreaOnly());
        break;
    }
    case 16: Values<ZOB_CBokiLeadCreateParm>(p); break;
    case 17: Values<ZOB_CBokiLeadRemakeParm>(p); break;
    case 18: Values<ZOB_CBokiLeadConnectParm>(p); break;
    // Takes every n outside 0 to 18, for example 19 or -1.
    default: Plain<ZOB_CVectChangeInfo>(p); break;
    }
}
