// The window control of the drawing driver and the reference access of a
// drawing by documents.
//
// BWD_CCtrl ties the framework's documents and frames to the base
// libraries' drawings and drawing windows. There is one per process: the
// drawing driver makes it when it is loaded and keeps it in the system
// object's window-control slot (BGB_sCSys.m_pWndCtrl); Get answers that
// slot, so a caller that finds it empty has no window control.
//  - SetNewDocument / SetNewFrame: the document and the frame being made
//    for the next drawing and drawing window (their owners announce them
//    before the drawing and its window exist);
//  - the drawings' reference counts by documents (BWD_CZumRefAccess);
//  - SweepDocPtr forgets every mention of a document that goes;
//  - DestroyDraftZum ends the draft (rubber-band) state kept for a drawing;
//  - BeginPrinting / EndPrinting bracket a view's print job (they nest);
//    IsPrinting is TRUE inside, when the views paint nothing.
// Each operation is recorded in the trace ("BWD_CCtrl::Name(args)").
//
// BWD_CZumRefAccess: a document's reference to its drawing. Bind ties it to
// a drawing id and the document; Increment and Decrement change the
// drawing's count by documents (an access counts at most once); the count
// of the drawing's references other than this access's own is
// GetRefCount. While an access is locked its reference neither rises nor
// falls.
#pragma once
#include <windows.h>
#include <map>
#include "bapi.h"

class NXBDRIVE_API BWD_CCtrl {
public:
    BWD_CCtrl();
    ~BWD_CCtrl();
    static BWD_CCtrl* Get();

    void SetNewDocument(void* pDoc);
    void* GetNewDocument() const { return m_pNewDoc; }
    void SetNewFrame(void* pFrame);
    void* GetNewFrame() const { return m_pNewFrame; }
    void SweepDocPtr(void* pDoc);
    void DestroyDraftZum(WORD zid);
    void BeginPrinting();
    void EndPrinting();
    BOOL IsPrinting() const { return m_nPrinting > 0; }

    int AddZumRef(WORD zid);
    int ReleaseZumRef(WORD zid);
    int GetZumRefCount(WORD zid) const;

private:
    void* m_pNewDoc;
    void* m_pNewFrame;
    std::map<WORD, int> m_refs;
    int m_nPrinting = 0;
};

class NXBDRIVE_API BWD_CZumRefAccess {
public:
    BWD_CZumRefAccess() : m_wZid(0), m_pDoc(nullptr), m_bCounted(FALSE), m_nLock(0) {}
    ~BWD_CZumRefAccess();
    void Bind(WORD zid, void* pDoc);
    WORD GetZid() const { return m_wZid; }
    void* GetDocument() const { return m_pDoc; }
    BOOL Increment();
    BOOL Decrement();
    BOOL IsCounted() const { return m_bCounted; }
    // References to the drawing besides this one.
    int GetRefCount() const;
    void Lock() { ++m_nLock; }
    void Unlock()
    {
        if (m_nLock > 0) --m_nLock;
    }
    BOOL IsLocked() const { return m_nLock > 0; }

private:
    WORD m_wZid;
    void* m_pDoc;
    BOOL m_bCounted;
    int m_nLock;
};
