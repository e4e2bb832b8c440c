// The recent-file list (CRecentFileList, declared in afx/afxwin.h, which
// this includes).
#pragma once
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include "afx/afxfile.h"

// A memory file in one block of global memory (GMEM_MOVEABLE |
// GMEM_SHARE), the kind of block the clipboard and OLE carry. The file
// owns its block until Detach, which hands the handle to the caller (who
// frees it, or hands it on: to a data source's CacheGlobalData, for one)
// and leaves the file empty; SetHandle takes a block over (with
// bAllowGrow the file may grow it; the file frees it unless it is detached
// again). Reading stops at the file's length; a block that is taken over
// starts with its whole size as the length.
class AFX_API CSharedFile : public CMemFile
{
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_MOVEABLE | GMEM_SHARE, UINT nGrowBytes = 4096);
    ~CSharedFile() override;
    HGLOBAL Detach();
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory;
    BOOL m_bAllowGrow;
};
