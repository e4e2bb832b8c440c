// The drawing file's part of the OLE items: each item's figure (by its
// sheet and place among the sheet's top figures), its area, its name and
// its kept storage (see bolestg.h).
#include "NXBOLE/bolestg.h"
#include <cstring>
#include "afx/afxole.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include "NXBOLE/BOL_CCntr.h"

namespace {

// Saves a drawing's OLE items to a byte block and restores them from it. Pointers mean nothing in
// a file, so a figure is written as its sheet index and its place in the walk over that sheet's
// top figures. Reading therefore needs the sheets and figures loaded already, in the same order as
// when written. After boleReadItems has added the records, boleLoadItems asks the main window, by
// message, to deal with those that have no item yet.
const DWORD kMaxItems = 100000;

// The sheet and the place of a top figure; false when it is none.
bool FigurePlace(BGB_CZum* zum, const tagB_FigElem* figure, DWORD* pSheet, DWORD* pTop)
{
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        // The count starts again on each sheet, so the third top figure of the second sheet is
        // sheet 1, place 2.
        DWORD n = 0;
        BFG_CWalkTop walk(zum->GetSheetAt(i));
        while (B_FigNode* f = walk.Next()) {
            if (f == figure) {
                *pSheet = (DWORD)i;
                *pTop = n;
                return true;
            }
            ++n;
        }
    }
    return false;
}

// The reverse of FigurePlace; a sheet or place out of range gives null, which boleReadItems treats
// as bad data.
B_FigNode* FigureAt(BGB_CZum* zum, DWORD sheet, DWORD top)
{
    if (sheet >= (DWORD)zum->GetSheetCount()) return nullptr;
    DWORD n = 0;
    BFG_CWalkTop walk(zum->GetSheetAt((int)sheet));
    while (B_FigNode* f = walk.Next())
        if (n++ == top) return f;
    return nullptr;
}

}  // namespace

BOOL boleWriteItems(BGB_CZum* zum, std::vector<BYTE>* out)
{
    out->clear();
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    // Having nothing to save is a success with an empty block, not a failure.
    if (!pCntr || pCntr->GetCntrInfCount() == 0) return TRUE;
    ltraceCall("boleWriteItems", "%u", zum->GetId());
    struct Kept {
        DWORD sheet, top;
        const BOL_CntrInf* inf;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < pCntr->GetCntrInfCount(); ++i) {
        const BOL_CntrInf* inf = pCntr->GetCntrInfAt(i);
        Kept k{0, 0, inf};
        // Records without a findable figure or a kept storage are left out. This happens before
        // writing because the count at the head must match the items that follow.
        if (inf->figure && FigurePlace(zum, inf->figure, &k.sheet, &k.top) && boleIsTempStg(zum->GetId(), inf->name))
            kept.push_back(k);
    }
    if (kept.empty()) return TRUE;
    CMemFile mf;
    try {
        CArchive ar(&mf, CArchive::store);
        ar << (DWORD)kept.size();
        for (const Kept& k : kept) {
            // boleReadItems takes the fields in exactly this order: left, bottom, right, top, then
            // the name at its full array size.
            ar << k.sheet << k.top << k.inf->area.left << k.inf->area.bottom << k.inf->area.right << k.inf->area.top;
            ar.Write(k.inf->name, sizeof k.inf->name);
            LPSTORAGE stg = nullptr;
            // With no name given, the system makes a temporary file, which goes away when the
            // storage is released.
            if (FAILED(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                       STGM_DELETEONRELEASE, 0, &stg)))
                AfxThrowMemoryException();
            bool ok = boleLoadTempStg(zum->GetId(), k.inf->name, stg);
            try {
                // Thrown inside the inner block so that the handler there releases the storage.
                if (!ok) AfxThrowMemoryException();
                AfxOleWriteStorage(ar, stg);
            } catch (...) {
                stg->Release();
                throw;
            }
            stg->Release();
        }
        // Closing flushes the archive's buffer into the memory file; its length would be too short
        // before that.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    out->resize((size_t)mf.GetLength());
    mf.SeekToBegin();
    if (!out->empty()) mf.Read(out->data(), (UINT)out->size());
    return TRUE;
}

BOOL boleReadItems(BGB_CZum* zum, const BYTE* p, DWORD n)
{
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    if (!pCntr || !p) return FALSE;
    ltraceCall("boleReadItems", "%u,%lu", zum->GetId(), (unsigned long)n);
    // CMemFile wants a writable buffer, so it gets a copy of the caller's constant data.
    std::vector<BYTE> copy(p, p + n);
    CMemFile mf(copy.data(), (UINT)copy.size());
    std::vector<BOL_CntrInf> infs;
    try {
        CArchive ar(&mf, CArchive::load);
        DWORD count = 0;
        ar >> count;
        // A damaged count is turned away before the loop starts working through it.
        if (count > kMaxItems) AfxThrowArchiveException(CArchiveException::badIndex);
        for (DWORD i = 0; i < count; ++i) {
            DWORD sheet = 0, top = 0;
            BOL_CntrInf inf{};
            ar >> sheet >> top >> inf.area.left >> inf.area.bottom >> inf.area.right >> inf.area.top;
            if (ar.Read(inf.name, sizeof inf.name) != sizeof inf.name)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            // The name comes from the file, so its end is forced before it is used as a string.
            inf.name[sizeof inf.name - 1] = 0;
            inf.figure = FigureAt(zum, sheet, top);
            inf.zid = zum->GetId();
            if (!inf.figure || !inf.name[0] || inf.area.left > inf.area.right || inf.area.bottom > inf.area.top)
                AfxThrowArchiveException(CArchiveException::badIndex);
            LPSTORAGE stg = nullptr;
            if (FAILED(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                       STGM_DELETEONRELEASE, 0, &stg)))
                AfxThrowMemoryException();
            try {
                AfxOleReadStorage(ar, stg);
                // The storage is kept at once, but its record waits in the local list until all
                // items have been read.
                if (!boleSaveTempStg(zum->GetId(), stg, inf.name)) AfxThrowMemoryException();
            } catch (...) {
                stg->Release();
                throw;
            }
            stg->Release();
            infs.push_back(inf);
        }
    } catch (CException* e) {
        e->Delete();
        // Takes back the storages saved before the failure. The container's records have not been
        // touched yet.
        for (const BOL_CntrInf& inf : infs) boleRemoveItemStg(inf.zid, inf.name);
        return FALSE;
    }
    for (const BOL_CntrInf& inf : infs) pCntr->SetCntrInf(inf);
    return TRUE;
}

void boleLoadItems(WORD zid)
{
    BOL_CCntr* pCntr = boleGetCCntr(zid);
    if (!pCntr || !BGB_sCSys.m_hMainWnd) return;
    // The figures are gathered before any message is sent, so the loop does not depend on the
    // record list staying unchanged while a message is handled.
    std::vector<tagB_FigElem*> figures;
    for (int i = 0; i < pCntr->GetCntrInfCount(); ++i)
        if (!pCntr->GetCntrInfAt(i)->item) figures.push_back(pCntr->GetCntrInfAt(i)->figure);
    for (tagB_FigElem* f : figures) {
        tagB_FigElem* rec = f;
        ::SendMessageA(BGB_sCSys.m_hMainWnd, WM_USER + 0x12C, 107, (LPARAM)&rec);
    }
}
