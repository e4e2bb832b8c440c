// The OLE items' storages of the base OLE library (see bolestg.h).
#include "NXBOLE/bolestg.h"
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>
#include <cstring>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_PerZum.h"
#include "NXBCOMMN/bgbNotify.h"

namespace {

// Keeps the items' storages in one compound file held in memory. The root has a storage for each
// drawing, which holds one storage per item and, beside it, auxiliary streams under names derived
// from the item's name. boleCreateRootStg must come first, since without a root each save, load or
// lookup fails. Separately, a list per drawing notes which copy name belongs to a changed figure;
// replacing a note removes the storage of the copy it named.
IStorage* g_root = nullptr;

// Converts from the system code page and cuts to 31 characters, so names differing only after that
// point mean the same storage. Null or unconvertible text gives an empty name.
std::wstring Wide(const char* s)
{
    if (!s) return std::wstring();
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    // The length included the closing zero: "AB" reports 3 and is cut back to 2.
    w.resize((size_t)n - 1);
    // a storage name holds at most 31 characters
    if (w.size() > 31) w.resize(31);
    return w;
}

// Compound files require exclusive sharing when a storage or stream inside them is opened.
const DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The drawing's storage in the root (made when bCreate); null when none.
IStorage* ZumStg(WORD zid, bool bCreate)
{
    if (!g_root) return nullptr;
    wchar_t name[16];
    swprintf(name, 16, L"Z%u", (unsigned)zid);
    IStorage* s = nullptr;
    // Opening is tried first because creating with STGM_CREATE would replace the drawing's storage
    // and lose its items. The caller releases what is returned.
    if (SUCCEEDED(g_root->OpenStorage(name, nullptr, kRW, nullptr, 0, &s))) return s;
    if (bCreate && SUCCEEDED(g_root->CreateStorage(name, kRW | STGM_CREATE, 0, 0, &s))) return s;
    return nullptr;
}

// The item's name gives way to the auxiliary name. With ICON, 4 characters and the separator take
// 5, leaving 26 of the item's name for a total of 31.
std::wstring AuxName(const char* pszName, const char* pszAux)
{
    std::wstring w = Wide(pszName);
    std::wstring a = Wide(pszAux);
    // the auxiliary storage's name: the item's name, a separator and the
    // auxiliary name, cut to what a storage name holds
    std::wstring n = w.substr(0, 31 - std::min<size_t>(a.size() + 1, 31)) + L"\x01" + a;
    // Matters when the auxiliary name alone fills 31 characters, as the separator then makes 32.
    if (n.size() > 31) n.resize(31);
    return n;
}

}  // namespace

BOOL boleCreateRootStg()
{
    ltraceCall("boleCreateRootStg", "");
    // A second call keeps the existing root with everything stored in it.
    if (g_root) return TRUE;
    ILockBytes* lb = nullptr;
    // TRUE ties the memory block to the lock bytes, so it is freed with their last reference.
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &lb))) return FALSE;
    HRESULT hr = ::StgCreateDocfileOnILockBytes(lb, kRW | STGM_CREATE, 0, &g_root);
    lb->Release();  // the storage keeps its own reference
    return SUCCEEDED(hr);
}

void boleReleaseRootStg()
{
    ltraceCall("boleReleaseRootStg", "");
    if (g_root) g_root->Release();
    // Clearing the pointer makes later calls find no root, and lets a new, empty one be created.
    g_root = nullptr;
}

BOOL boleIsRootStg() { return g_root != nullptr; }

BOOL boleSaveTempStg(WORD zid, IStorage* pStg, const char* pszName)
{
    ltraceCall("boleSaveTempStg", "%u,%s", zid, pszName ? pszName : "");
    if (!pStg || !pszName || !*pszName) return FALSE;
    IStorage* z = ZumStg(zid, true);
    if (!z) return FALSE;
    IStorage* t = nullptr;
    // An item already stored under this name is replaced, not merged with the new content.
    HRESULT hr = z->CreateStorage(Wide(pszName).c_str(), kRW | STGM_CREATE, 0, 0, &t);
    if (SUCCEEDED(hr)) {
        hr = pStg->CopyTo(0, nullptr, nullptr, t);
        if (SUCCEEDED(hr)) hr = t->Commit(STGC_DEFAULT);
        t->Release();
    }
    z->Release();
    return SUCCEEDED(hr);
}

BOOL boleLoadTempStg(WORD zid, const char* pszName, IStorage* pStg)
{
    ltraceCall("boleLoadTempStg", "%u,%s", zid, pszName ? pszName : "");
    if (!pStg || !pszName || !*pszName) return FALSE;
    IStorage* z = ZumStg(zid, false);
    if (!z) return FALSE;
    IStorage* t = nullptr;
    HRESULT hr = z->OpenStorage(Wide(pszName).c_str(), nullptr, kRW, nullptr, 0, &t);
    if (SUCCEEDED(hr)) {
        // CopyTo merges: elements of other names already in the target stay there. Pass an empty
        // storage to get an exact copy, as boleWriteItems does.
        hr = t->CopyTo(0, nullptr, nullptr, pStg);
        if (SUCCEEDED(hr)) hr = pStg->Commit(STGC_DEFAULT);
        t->Release();
    }
    z->Release();
    return SUCCEEDED(hr);
}

BOOL boleIsTempStg(WORD zid, const char* pszName)
{
    if (!pszName || !*pszName) return FALSE;
    IStorage* z = ZumStg(zid, false);
    if (!z) return FALSE;
    IStorage* t = nullptr;
    // Opening is the test itself. As it asks for exclusive access, a storage that is still open
    // elsewhere also answers FALSE.
    BOOL ok = SUCCEEDED(z->OpenStorage(Wide(pszName).c_str(), nullptr, kRW, nullptr, 0, &t));
    if (t) t->Release();
    z->Release();
    return ok;
}

void boleRemoveItemStg(WORD zid, const char* pszName)
{
    ltraceCall("boleRemoveItemStg", "%u,%s", zid, pszName ? pszName : "");
    if (!pszName || !*pszName) return;
    IStorage* z = ZumStg(zid, false);
    if (!z) return;
    // The results are ignored because an item may lack its storage or its icon, and removing what
    // is absent is no error here.
    z->DestroyElement(Wide(pszName).c_str());
    z->DestroyElement(AuxName(pszName, "ICON").c_str());
    z->Release();
}

BOOL boleSaveItemStgAuxOwnIcon(WORD zid, const char* pszName, HGLOBAL hMetaPict)
{
    ltraceCall("boleSaveItemStgAuxOwnIcon", "%u,%s,%d", zid, pszName ? pszName : "", hMetaPict ? 1 : 0);
    if (!hMetaPict || !pszName || !*pszName) return FALSE;
    const METAFILEPICT* mp = static_cast<const METAFILEPICT*>(::GlobalLock(hMetaPict));
    if (!mp) return FALSE;
    // The stream begins with the mapping mode and both extents as three LONGs, and the metafile
    // bits follow directly. Readers must skip 12 bytes to reach them.
    LONG head[3] = {mp->mm, mp->xExt, mp->yExt};
    // Without a buffer the call only reports how many bytes the metafile needs.
    UINT n = ::GetMetaFileBitsEx(mp->hMF, 0, nullptr);
    std::vector<BYTE> bytes(sizeof head + n);
    memcpy(bytes.data(), head, sizeof head);
    if (n) ::GetMetaFileBitsEx(mp->hMF, n, bytes.data() + sizeof head);
    ::GlobalUnlock(hMetaPict);
    IStorage* z = ZumStg(zid, true);
    if (!z) return FALSE;
    IStream* s = nullptr;
    HRESULT hr = z->CreateStream(AuxName(pszName, "ICON").c_str(), kRW | STGM_CREATE, 0, 0, &s);
    if (SUCCEEDED(hr)) {
        ULONG done = 0;
        hr = s->Write(bytes.data(), (ULONG)bytes.size(), &done);
        // A short write counts as a failure even if the stream reported success.
        if (SUCCEEDED(hr) && done != bytes.size()) hr = STG_E_WRITEFAULT;
        s->Release();
    }
    z->Release();
    return SUCCEEDED(hr);
}

BOOL boleCopyItemStgAux(WORD zid, const char* pszFrom, const char* pszTo, const char* pszAux)
{
    ltraceCall("boleCopyItemStgAux", "%u,%s,%s,%s", zid, pszFrom ? pszFrom : "", pszTo ? pszTo : "",
               pszAux ? pszAux : "");
    if (!pszFrom || !pszTo || !pszAux) return FALSE;
    IStorage* z = ZumStg(zid, false);
    if (!z) return FALSE;
    std::wstring to = AuxName(pszTo, pszAux);
    // The old target is removed first so the copy does not meet an existing name. If the source
    // has no such stream, the target ends up without one too.
    z->DestroyElement(to.c_str());
    // Source and target lie in the same drawing storage; STGMOVE_COPY leaves the source in place.
    HRESULT hr = z->MoveElementTo(AuxName(pszFrom, pszAux).c_str(), z, to.c_str(), STGMOVE_COPY);
    z->Release();
    return SUCCEEDED(hr);
}

// Returns the stream's size, or 0 on failure, and fills the buffer only if it is large enough.
// Call with a null buffer to learn the size, then again to read. A stream of 300 bytes with a
// buffer of 100 returns 300 and copies nothing, so compare the result with the buffer size.
DWORD boleLoadItemStgAux(WORD zid, const char* pszName, const char* pszAux, void* pBuffer, DWORD cbBuffer)
{
    ltraceCall("boleLoadItemStgAux", "%u,%s,%s,%d", zid, pszName ? pszName : "", pszAux ? pszAux : "",
               pBuffer ? 1 : 0);
    if (!pszName || !pszAux) return 0;
    IStorage* z = ZumStg(zid, false);
    if (!z) return 0;
    IStream* s = nullptr;
    DWORD size = 0;
    if (SUCCEEDED(z->OpenStream(AuxName(pszName, pszAux).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
        STATSTG st{};
        // A size that does not fit in 32 bits is reported as 0.
        if (SUCCEEDED(s->Stat(&st, STATFLAG_NONAME)) && !st.cbSize.HighPart) size = st.cbSize.LowPart;
        if (pBuffer && cbBuffer >= size) {
            ULONG got = 0;
            if (FAILED(s->Read(pBuffer, size, &got)) || got != size) size = 0;
        }
        s->Release();
    }
    z->Release();
    return size;
}

// ---------------------------------------------------------------------------
// Change notes and the time-lag worker

namespace {

struct ItemNotes {
    explicit ItemNotes(WORD) {}
    std::vector<BOL_ItemNote> notes;
};

}  // namespace

// Keeps at most one note per figure, with the newest replacing the older one.
void boleNoteItemChange(WORD zid, void* figure, const char* pszCopyName, const void* pTail, DWORD cbTail)
{
    ltraceCall("boleNoteItemChange", "%u,%p,%s", zid, figure, pszCopyName ? pszCopyName : "");
    ItemNotes* all = bgbPerZum<ItemNotes>(zid);
    if (!all || !figure || !pszCopyName || !*pszCopyName) return;
    BOL_ItemNote note = {};
    note.figure = figure;
    // lstrcpynA cuts a long name to the array and still terminates it.
    lstrcpynA(note.name, pszCopyName, sizeof note.name);
    // The tail is cut to the note's array, and cbTail records the bytes really kept.
    note.cbTail = pTail ? std::min<DWORD>(cbTail, sizeof note.tail) : 0;
    if (note.cbTail) memcpy(note.tail, pTail, note.cbTail);
    for (BOL_ItemNote& n : all->notes)
        if (n.figure == figure) {
            // No note of this figure will name the old copy any more, so its storage goes. With an
            // unchanged name it must stay, as the new note still refers to it.
            if (strcmp(n.name, note.name) != 0) boleRemoveItemStg(zid, n.name);
            n = note;
            return;
        }
    all->notes.push_back(note);
}

// The pointer leads into the drawing's list, so a later boleNoteItemChange may overwrite the note
// or move it. Copy what is needed beyond that.
const BOL_ItemNote* boleGetItemNote(WORD zid, const void* figure)
{
    ItemNotes* all = bgbPerZum<ItemNotes>(zid);
    if (!all) return nullptr;
    for (const BOL_ItemNote& n : all->notes)
        if (n.figure == figure) return &n;
    return nullptr;
}

// Waits a tenth of a second before bgbReleasePriority, blocking the calling thread meanwhile. The
// figure is only traced and never followed, so it need not still exist.
UINT boleTimeLagModify(LPVOID pFigure)
{
    ltraceCall("boleTimeLagModify", "%p", pFigure);
    ::Sleep(100);
    bgbReleasePriority();
    return 0;
}
