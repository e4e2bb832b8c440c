// The in-memory records of a frame set (see BFR_FrameTypes.h).
#include "BFR_FrameTypes.h"
#include <cstdlib>
#include <cstring>

namespace {

// Copies, frees, converts and holds the data of frame items and commands, and adds small resource,
// file and memory helpers. Stored items become descriptors through FromFormat and go back through
// ToFormat; Copy gives a descriptor its own file name, and Free releases what it owns. File names
// are malloc blocks, so DupText and Free must stay a pair.
char* DupText(const char* psz)
{
    if (!psz)
        return nullptr;
    size_t n = std::strlen(psz) + 1;
    char* p = static_cast<char*>(std::malloc(n));
    if (p)
        std::memcpy(p, psz, n);
    return p;
}

DWORD PtrWord(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(p));
}

} // namespace

void BFR_ItemDesc::Copy(BFR_ItemDesc* pTarget, const BFR_ItemDesc* pSource)
{
    if (!pTarget || !pSource || pTarget == pSource)
        return;
    *pTarget = *pSource;
    // The plain assignment has copied pointers and handles too, so the owned words are now
    // repaired. The target's earlier content was overwritten without being freed: pass a zeroed or
    // freed descriptor.
    if (IsImageType(pSource->dwType)) {
        pTarget->dw[1] = 0;   // the copy loads its own image
        if (pSource->dw[0] == 2)
            pTarget->dw[2] = PtrWord(DupText(pSource->FileName()));
        if (pSource->dwType == 9)
            pTarget->dw[6] = 0;
    } else if (IsControlType(pSource->dwType)) {
        pTarget->dw[3] = 0;
    }
}

void BFR_ItemDesc::Free()
{
    if (!IsImageType(dwType))
        return;
    HBITMAP hbm = Bitmap();
    if (hbm && ::GetObjectType(hbm) == OBJ_BITMAP)
        ::DeleteObject(hbm);
    dw[1] = 0;
    // Only kind 2 keeps a pointer in dw[2]; kind 1 keeps a bitmap id there. Clearing the words
    // makes a second Free harmless.
    if (dw[0] == 2 && dw[2]) {
        std::free(reinterpret_cast<void*>(static_cast<UINT_PTR>(dw[2])));
        dw[2] = 0;
    }
}

void BFR_ItemDesc::FromFormat(const BFR_FmtItem& item)
{
    std::memset(this, 0, sizeof *this);
    dwType = item.dwType;
    if (IsImageType(dwType)) {
        dw[0] = item.image.dwKind;
        if (item.image.dwKind == 1)
            dw[2] = item.image.dwBitmapId;
        else if (item.image.dwKind == 2)
            dw[2] = PtrWord(DupText(item.image.strFile.c_str()));
        // An image button needs the first three words for its image, so the style of type 9 starts
        // at dw[3], while a control's starts at dw[0].
        if (dwType == 7) {
            dw[3] = item.dwAltCmd;
        } else if (dwType == 9) {
            dw[3] = item.dwStyle;
            dw[4] = item.dwWidth;
            dw[5] = item.dwLines;
        }
    } else if (IsControlType(dwType)) {
        dw[0] = item.dwStyle;
        dw[1] = item.dwWidth;
        dw[2] = item.dwLines;
    }
}

BFR_FmtItem BFR_ItemDesc::ToFormat() const
{
    BFR_FmtItem item;
    item.dwType = dwType;
    if (IsImageType(dwType)) {
        item.image.dwKind = dw[0];
        if (dw[0] == 1)
            item.image.dwBitmapId = dw[2];
        else if (dw[0] == 2 && FileName())
            item.image.strFile = FileName();
        if (dwType == 7) {
            item.dwAltCmd = dw[3];
        } else if (dwType == 9) {
            item.dwStyle = dw[3];
            item.dwWidth = dw[4];
            item.dwLines = dw[5];
        }
    } else if (IsControlType(dwType)) {
        item.dwStyle = dw[0];
        item.dwWidth = dw[1];
        item.dwLines = dw[2];
    }
    return item;
}

// ---------------------------------------------------------------------------
// The pair list is made with the first pair (most commands have none).
BFR_CmdInfo::BFR_CmdInfo() = default;

BFR_CmdInfo::~BFR_CmdInfo()
{
    horz.Free();
    vert.Free();
}

void BFR_CmdInfo::SetCommandText(const CString& strWithPrefix)
{
    // Just one character is taken off: "@@x" gives prefix '@' and text "@x", and
    // GetCommandLine(TRUE) joins them again.
    if (!strWithPrefix.IsEmpty() && (strWithPrefix[0] == '@' || strWithPrefix[0] == '#' || strWithPrefix[0] == '$')) {
        chPrefix = strWithPrefix[0];
        strText = strWithPrefix.Mid(1);
    } else {
        chPrefix = 0;
        strText = strWithPrefix;
    }
}

CString BFR_CmdInfo::GetCommandLine(BOOL bWithPrefix) const
{
    if (bWithPrefix && chPrefix)
        return CString(chPrefix) + strText;
    return strText;
}

BFR_CmdInfo* BFR_CmdInfo::Clone() const
{
    BFR_CmdInfo* p = new BFR_CmdInfo;
    p->dwId = dwId;
    p->strTitle = strTitle;
    p->strPrompt = strPrompt;
    p->strText = strText;
    p->chPrefix = chPrefix;
    BFR_ItemDesc::Copy(&p->horz, &horz);
    BFR_ItemDesc::Copy(&p->vert, &vert);
    if (pairs.GetSize() && p->pairs.Create(10, 10))
        for (UINT i = 0; i < pairs.GetSize(); ++i)
            p->pairs.Add(pairs.GetAt(i));
    return p;
}

void BFR_CmdInfo::SetPairs(const std::vector<BFR_NotifyPair>& list)
{
    // An array that exists is emptied and reused, so an empty list clears it; without an array an
    // empty list creates none.
    if (pairs.IsCreated())
        pairs.RemoveAll();
    else if (list.empty() || !pairs.Create(10, 10))
        return;
    for (const BFR_NotifyPair& pr : list)
        pairs.Add(&pr);
}

// ---------------------------------------------------------------------------
BFR_CResourceSwitch::BFR_CResourceSwitch(const CString& strModule)
{
    // GetModuleHandleA finds only a module that is already loaded and adds no reference. If it
    // finds none, nothing is switched.
    m_hModule = strModule.IsEmpty() ? nullptr : ::GetModuleHandleA(strModule);
    if (m_hModule && m_hModule != AfxGetResourceHandle()) {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hModule);
        m_bSwitched = TRUE;
    }
}

void BFR_CResourceSwitch::Restore()
{
    if (m_bSwitched) {
        AfxSetResourceHandle(m_hPrevious);
        m_bSwitched = FALSE;
    }
}

B_CFile::~B_CFile()
{
    // Abort closes the handle without throwing, which matters in a destructor that may run while
    // another exception is passing.
    if (m_hFile != hFileNull)
        Abort();
}

void B_CFile::SetFilePath(LPCSTR lpszNewName)
{
    if (!lpszNewName)
        AfxThrowInvalidArgException();
    CFile::SetFilePath(lpszNewName);
}

BOOL bfrReplaceFile(const CString& strPath, const void* pData, UINT nBytes)
{
    CString strTemp;
    // The process id keeps two processes from sharing a temporary file, and the same folder keeps
    // the move on one volume.
    strTemp.Format("%s.~%lu.tmp", static_cast<LPCSTR>(strPath), ::GetCurrentProcessId());
    try {
        B_CFile file;
        if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return FALSE;
        file.Write(pData, nBytes);
        file.Flush();
        // Closed inside the try block, so a failing close also counts as a failed write, and the
        // file is free before the move.
        file.Close();
    } catch (CException* e) {
        e->Delete();
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    if (!::MoveFileExA(strTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    return TRUE;
}

void* bfrToBlock(const BFR_Bytes& bytes, DWORD* pSize)
{
    *pSize = 0;
    // One byte is taken for empty input, because malloc(0) may give null, and null must mean no
    // memory here.
    void* p = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!p)
        return nullptr;
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    *pSize = static_cast<DWORD>(bytes.size());
    return p;
}

// nSize stays 0 when the allocation fails, so it never promises bytes that are not there.
BFR_CBuffer::BFR_CBuffer(size_t n) : pData(std::malloc(n ? n : 1)), nSize(pData ? n : 0) {}

void BFR_CBuffer::Free()
{
    std::free(pData);
    pData = nullptr;
    nSize = 0;
}

void* BFR_CBuffer::Detach()
{
    void* p = pData;
    // Cleared so that the destructor doesn't free the block the caller now owns.
    pData = nullptr;
    nSize = 0;
    return p;
}
