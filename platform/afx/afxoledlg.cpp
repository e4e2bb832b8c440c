// The OLE dialogs over oledlg: the system dialog runs for real with the
// dialog object as its window (see afxodlgs.h).
#include "afx/afxodlgs.h"
#include "afx/afxtest.h"
#include "afxoleimpl.h"
#include "BRENORST/ltrace.h"
#include <cstring>
#include <functional>

using namespace afxole;

// One run of a system dialog on this thread.
struct COleDialog::Run {
    COleDialog* pDlg = nullptr;
    // The caller's hook, taken out of the OLEUI structure for the run, so that DialogProc calls it
    // and oledlg does not.
    LPFNOLEUIHOOK pfnUserHook = nullptr;
    LPARAM lInit = 0;                       // what the hook gets with WM_INITDIALOG
    std::function<void(CDialog&)> action;
    BOOL bScripted = FALSE;
    // Set when the dialog is still open after the scripted action; RunSystemDialog reports it once
    // the dialog has closed.
    BOOL bUnfinished = FALSE;
    HHOOK hCbt = nullptr;
    // Null until CreationHook has claimed a window. A run with a window claims no other, so
    // message boxes opened from the dialog are left alone.
    HWND hWnd = nullptr;
    WNDPROC pfnSystem = nullptr;            // the system dialog's own procedure
    // The run that was current when this one began; nested dialogs form a stack through it.
    Run* pOuter = nullptr;
};

namespace {

// The innermost run. The Run objects live in the stack frames of RunSystemDialog, so this pointer
// must be set back before such a frame is left.
thread_local COleDialog::Run* t_run = nullptr;

// Posted to the dialog once it has started: wParam 0 runs the test's
// action, 1 (posted after it) checks that the action ended the dialog.
UINT StepMessage()
{
    static UINT s_msg = ::RegisterWindowMessageA("AfxOleDialogTestStep");
    return s_msg;
}

// Searches outwards through the nested runs, since an outer dialog still gets messages while an
// inner one is open.
COleDialog::Run* RunOf(HWND hWnd)
{
    for (COleDialog::Run* r = t_run; r; r = r->pOuter)
        if (r->hWnd == hWnd) return r;
    return nullptr;
}

// Stands in front of the system dialog's own procedure from the window's creation on. It runs the
// scripted steps, offers each other message to the caller's hook first, and passes the rest to
// pfnSystem.
LRESULT CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    COleDialog::Run* r = RunOf(hWnd);
    // Without a run there is no saved procedure to call, so the message gets the default handling.
    if (!r) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    try {
        if (message == StepMessage()) {
            if (wParam == 0) {
                // Moved out and cleared before the call: the action may run a message loop of its
                // own, and a step handled there must not start it again.
                auto action = std::move(r->action);
                r->action = nullptr;
                if (action) action(*r->pDlg);
                // Posted, not called, so that it queues behind whatever the action itself posted,
                // such as a click on OK. Only a dialog that survives those messages counts as
                // unfinished.
                if (::IsWindow(hWnd)) ::PostMessageA(hWnd, StepMessage(), 1, 0);
            } else if (::IsWindow(hWnd)) {
                // The action left the dialog open. It is cancelled, or the modal call would wait
                // for an answer that nobody gives.
                r->bUnfinished = TRUE;
                ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
            }
            return 0;
        }
        // A nonzero answer from the hook means that it handled the message, and the system dialog
        // does not see it. WM_INITDIALOG is held back here because the hook gets it below, after
        // the system's own initialization.
        if (message != WM_INITDIALOG && r->pfnUserHook && r->pfnUserHook(hWnd, message, wParam, lParam)) return TRUE;
        LRESULT res = ::CallWindowProcA(r->pfnSystem, hWnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            // from now on the framework's object is the dialog's window
            if (!r->pDlg->m_hWnd) r->pDlg->SubclassWindow(hWnd);
            // The hook gets lInit in place of the lParam that the system dialog received. Its
            // answer is ignored; the system procedure's result is returned.
            if (r->pfnUserHook) r->pfnUserHook(hWnd, WM_INITDIALOG, wParam, r->lInit);
            // Posted so that the action starts from the message loop, after WM_INITDIALOG has been
            // completed.
            if (r->bScripted) ::PostMessageA(hWnd, StepMessage(), 0, 0);
        }
        return res;
    } catch (...) {
        // An exception must not unwind through the system's frames. It is kept, the dialog is
        // cancelled, and RunSystemDialog throws it again once the system call has returned.
        AfxKeepPendingException(std::current_exception());
        ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
}

// The first top-level dialog window made on the thread while a run waits
// for its window becomes the run's.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    COleDialog::Run* r = t_run;
    // HCBT_CREATEWND comes before the window gets its first message, so DialogProc sees all of
    // them.
    if (code == HCBT_CREATEWND && r && !r->hWnd) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        HWND h = reinterpret_cast<HWND>(wParam);
        // Class names longer than 15 characters are cut short, which cannot make them equal to the
        // six characters compared below.
        char cls[16] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        if (!(cs->style & WS_CHILD) && std::strcmp(cls, "#32770") == 0) {
            // Set before the procedure is exchanged, because RunOf finds the run by this handle.
            r->hWnd = h;
            r->pfnSystem = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProc)));
        }
    }
    return ::CallNextHookEx(r ? r->hCbt : nullptr, code, wParam, lParam);
}

// Wine's controls of the insert-object dialog by the standard ids.
struct IdPair {
    UINT standard, wine;
};
const IdPair kWineIds[] = {
    {IDC_IO_OBJECTTYPELIST, 1000}, {IDC_IO_CREATENEW, 1002},    {IDC_IO_INSERTCONTROL, 1003},
    {IDC_IO_CREATEFROMFILE, 1004}, {IDC_IO_DISPLAYASICON, 1008}, {IDC_IO_FILE, 1009},
    {IDC_IO_FILEDISPLAY, 1011},    {IDC_IO_RESULTTEXT, 1006},    {IDC_IO_OBJECTTYPETEXT, 1005},
};

}  // namespace

// Finds a control of the insert-object dialog under either numbering. The standard id is tried
// first; failing that, IDC_IO_FILE, for example, is looked up as 1009. The answer is null when
// neither exists, so callers must check it.
HWND AFXAPI AfxOleUIGetControl(HWND hDlg, UINT nStandardId)
{
    if (!hDlg) return nullptr;
    if (HWND h = ::GetDlgItem(hDlg, (int)nStandardId)) return h;
    for (const IdPair& p : kWineIds)
        if (p.standard == nStandardId) return ::GetDlgItem(hDlg, (int)p.wine);
    return nullptr;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(COleDialog, CDialog)

COleDialog::COleDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd), m_nLastError(0) {}

// The command goes on to the system dialog, which must read its controls and end itself; CDialog's
// own handling would end the dialog without filling in the OLEUI structure.
void COleDialog::OnOK() { Default(); }
void COleDialog::OnCancel() { Default(); }

// Shows a system dialog through pfnShow and returns IDOK or IDCANCEL. The hook and t_run let
// CreationHook and DialogProc find this run while pfnShow blocks, and both are undone before
// anything below can throw.
INT_PTR COleDialog::RunSystemDialog(UINT nTemplate, LPFNOLEUIHOOK pfnUserHook, LPARAM lInit,
                                    UINT (*pfnShow)(COleDialog*))
{
    Run run;
    run.pDlg = this;
    run.pfnUserHook = pfnUserHook;
    run.lInit = lInit;
    run.bScripted = AfxTestTakeDialog(nTemplate, run.action);
    if (!run.bScripted && lscriptIsUnattended()) {
        long dummy;
        lscriptRequire("COleDialog::DoModal", &dummy);  // fails: nobody answers
    }
    run.pOuter = t_run;
    // Limited to this thread, as t_run is, so dialogs opened by other threads are not touched.
    run.hCbt = ::SetWindowsHookExA(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
    t_run = &run;
    m_nLastError = pfnShow(this);
    // Restored before the calls below that may throw, or t_run would be left pointing into a dead
    // stack frame.
    t_run = run.pOuter;
    if (run.hCbt) ::UnhookWindowsHookEx(run.hCbt);
    // DialogProc subclasses only while m_hWnd is null, so a handle left over from this run would
    // keep the object from being attached in the next one.
    if (m_hWnd) Detach();
    ltraceCall("COleDialog::DoModal", "%u,%u", nTemplate, m_nLastError);
    AfxRethrowPendingException();
    if (run.bUnfinished) {
        long dummy;
        lscriptRequire("CDialog::DoModal(unfinished)", &dummy);
    }
    // Errors as well as a real cancel become IDCANCEL; m_nLastError tells them apart.
    return m_nLastError == OLEUI_OK ? IDOK : IDCANCEL;
}

namespace {
// The window a dialog of the framework is owned by: the given parent's
// top-level window, else the main window's.
HWND OwnerOf(CWnd* pParent)
{
    // A parent may be a child window such as a view, while a dialog's owner has to be top-level,
    // hence GA_ROOT.
    CWnd* pOwner = pParent ? pParent : AfxGetMainWnd();
    HWND h = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    return h ? ::GetAncestor(h, GA_ROOT) : nullptr;
}

// The icon picture a dialog answered (a METAFILEPICT block), freed.
void FreeIcon(HGLOBAL& hMetaPict)
{
    if (!hMetaPict) return;
    // ReleaseStgMedium frees both the metafile and the block that holds it; freeing the block
    // alone would leak the metafile.
    STGMEDIUM med{};
    med.tymed = TYMED_MFPICT;
    med.hMetaFilePict = hMetaPict;
    // Cleared so that a later call, from the next DoModal or the destructor, finds nothing to
    // free.
    hMetaPict = nullptr;
    ::ReleaseStgMedium(&med);
}
}  // namespace

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(COleInsertDialog, COleDialog)

COleInsertDialog::COleInsertDialog(DWORD dwFlags, CWnd* pParentWnd) : COleDialog(pParentWnd)
{
    std::memset(&m_io, 0, sizeof m_io);
    std::memset(m_szFileName, 0, sizeof m_szFileName);
    std::memset(m_szFileOnOK, 0, sizeof m_szFileOnOK);
    m_io.cbStruct = sizeof m_io;
    m_io.dwFlags = dwFlags;
    m_io.iid = IID_IOleObject;
}

COleInsertDialog::~COleInsertDialog()
{
    FreeIcon(m_io.hMetaPict);
}

INT_PTR COleInsertDialog::DoModal()
{
    // The picture from an earlier run belongs to this object and would be lost when the dialog
    // writes a new handle.
    FreeIcon(m_io.hMetaPict);
    m_io.lpszFile = m_szFileName;
    m_io.cchFile = MAX_PATH;
    // Only an OK in this run may set these, because the correction after the run relies on them.
    m_bFromFileOnOK = m_bLinkOnOK = FALSE;
    // Without the create flags the dialog only reports the choice; CreateItem makes the object
    // afterwards.
    m_io.dwFlags &= ~(IOF_CREATENEWOBJECT | IOF_CREATEFILEOBJECT | IOF_CREATELINKOBJECT);
    if (!m_io.hWndOwner) m_io.hWndOwner = OwnerOf(m_pParentWnd);
    LPFNOLEUIHOOK pfnUser = m_io.lpfnHook;
    m_io.lpfnHook = nullptr;   // the run calls it (see afxodlgs.h)
    // The lambda captures nothing, as it has to convert to a plain function pointer; it reaches
    // m_io through the dialog it is given.
    INT_PTR r = RunSystemDialog(IDD_INSERTOBJECT, pfnUser, reinterpret_cast<LPARAM>(&m_io), [](COleDialog* d) {
        return ::OleUIInsertObjectA(&static_cast<COleInsertDialog*>(d)->m_io);
    });
    m_io.lpfnHook = pfnUser;
    m_szFileName[MAX_PATH - 1] = 0;
    // After a run that ended without OnOK, m_bFromFileOnOK is still FALSE from the reset above,
    // and the result stays as it is.
    if (m_nLastError == OLEUI_FALSE && m_bFromFileOnOK && m_szFileOnOK[0]) {
        // Wine's dialog ends an OK with a file that no class claims as
        // OLEUI_FALSE and leaves the choice out: the choice is the one
        // the controls showed at the OK
        std::memcpy(m_szFileName, m_szFileOnOK, sizeof m_szFileName);
        // The flags are made to look like an ordinary answer. With the link box checked,
        // GetSelectionType then gives linkToFile, otherwise insertFromFile.
        m_io.dwFlags = (m_io.dwFlags & ~(IOF_SELECTCREATENEW | IOF_CHECKLINK)) | IOF_SELECTCREATEFROMFILE |
                       (m_bLinkOnOK ? IOF_CHECKLINK : 0);
        m_nLastError = OLEUI_OK;
        r = IDOK;
    }
    return r;
}

// Records the controls before the base class passes the command on, since they are gone once the
// dialog has closed.
void COleInsertDialog::OnOK()
{
    // what the person chose, as the controls show it (see DoModal)
    HWND hFromFile = AfxOleUIGetControl(m_hWnd, IDC_IO_CREATEFROMFILE);
    m_bFromFileOnOK = hFromFile && ::SendMessageA(hFromFile, BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_szFileOnOK[0] = 0;
    m_bLinkOnOK = FALSE;
    if (m_bFromFileOnOK) {
        if (HWND hFile = AfxOleUIGetControl(m_hWnd, IDC_IO_FILEDISPLAY))
            ::GetWindowTextA(hFile, m_szFileOnOK, (int)sizeof m_szFileOnOK);
        HWND hLink = AfxOleUIGetControl(m_hWnd, IDC_IO_LINKFILE);
        m_bLinkOnOK = hLink && ::SendMessageA(hLink, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    COleDialog::OnOK();
}

UINT COleInsertDialog::GetSelectionType() const
{
    // The link flag counts only together with creation from a file.
    if (m_io.dwFlags & IOF_SELECTCREATEFROMFILE) return (m_io.dwFlags & IOF_CHECKLINK) ? linkToFile : insertFromFile;
    return createNewItem;
}

// Meant for use after DoModal gave IDOK: it reads the class, file name and flags left in m_io.
BOOL COleInsertDialog::CreateItem(COleClientItem* pItem)
{
    if (!pItem) return FALSE;
    BOOL ok;
    switch (GetSelectionType()) {
    case linkToFile: ok = pItem->CreateLinkFromFile(m_szFileName); break;
    case insertFromFile: ok = pItem->CreateFromFile(m_szFileName); break;
    default: ok = pItem->CreateNewItem(m_io.clsid); break;
    }
    if (ok && GetDrawAspect() == DVASPECT_ICON) {
        if (m_io.hMetaPict) pItem->SetIconicMetafile(m_io.hMetaPict);
        pItem->SetDrawAspect(DVASPECT_ICON);
    }
    return ok;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(COlePasteSpecialDialog, COleDialog)

COlePasteSpecialDialog::COlePasteSpecialDialog(DWORD dwFlags, COleDataObject* pDataObject, CWnd* pParentWnd)
    : COleDialog(pParentWnd)
{
    std::memset(&m_ps, 0, sizeof m_ps);
    std::memset(m_linkTypes, 0, sizeof m_linkTypes);
    m_ps.cbStruct = sizeof m_ps;
    m_ps.dwFlags = dwFlags;
    m_ps.nSelectedIndex = -1;
    if (pDataObject)
        m_data.Attach(pDataObject->GetIDataObject(TRUE), TRUE);
    else
        m_data.AttachClipboard();
}

COlePasteSpecialDialog::~COlePasteSpecialDialog()
{
    FreeIcon(m_ps.hMetaPict);
}

// Adds one entry and two texts, so the texts of entry i are at 2i and 2i + 1. DoModal sets the
// text pointers, because a growing vector may move the strings.
void COlePasteSpecialDialog::AddFormat(const FORMATETC& formatEtc, LPCSTR lpszFormat, LPCSTR lpszResult, DWORD flags)
{
    OLEUIPASTEENTRYA e{};
    e.fmtetc = formatEtc;
    e.dwFlags = flags;
    m_entries.push_back(e);
    m_texts.push_back(CString(lpszFormat ? lpszFormat : ""));
    m_texts.push_back(CString(lpszResult ? lpszResult : ""));
}

void COlePasteSpecialDialog::AddFormat(UINT cf, DWORD tymed, UINT nFormatID, BOOL bEnableIcon, BOOL bLink)
{
    CString text;
    text.LoadString(nFormatID);
    CString name = text, result = text;
    // The resource holds the name and the result text separated by a line feed: "Picture\na
    // picture" gives "Picture" and "a picture". Without a line feed, both are the whole text.
    int nl = text.Find('\n');
    if (nl >= 0) {
        name = text.Left(nl);
        result = text.Mid(nl + 1);
    }
    FORMATETC fe{(CLIPFORMAT)cf, nullptr, DVASPECT_CONTENT, -1, tymed};
    DWORD flags = bLink ? AddLinkEntry(cf) : OLEUIPASTE_PASTEONLY;
    if (bEnableIcon) flags |= OLEUIPASTE_ENABLEICON;
    AddFormat(fe, name, result, flags);
}

// Returns the flag bit for the format's place in m_linkTypes: the first gives LINKTYPE1, the third
// LINKTYPE1 << 2. A format already listed keeps its bit. A full table gives 0, which equals
// OLEUIPASTE_PASTEONLY.
DWORD COlePasteSpecialDialog::AddLinkEntry(UINT cf)
{
    for (int i = 0; i < m_ps.cLinkTypes; ++i)
        if (m_linkTypes[i] == cf) return (DWORD)OLEUIPASTE_LINKTYPE1 << i;
    if (m_ps.cLinkTypes >= PS_MAXLINKTYPES) return 0;
    m_linkTypes[m_ps.cLinkTypes] = cf;
    return (DWORD)OLEUIPASTE_LINKTYPE1 << m_ps.cLinkTypes++;
}

INT_PTR COlePasteSpecialDialog::DoModal()
{
    FreeIcon(m_ps.hMetaPict);
    if (!m_data.IsAttached() || m_entries.empty()) {
        m_nLastError = OLEUI_IOERR_SRCDATAOBJECTINVALID;
        return IDCANCEL;
    }
    // the texts stay where they are while the dialog runs
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Set anew for each run, since formats added in between may have moved the texts.
        m_entries[i].lpstrFormatName = m_texts[2 * i];
        m_entries[i].lpstrResultText = m_texts[2 * i + 1];
    }
    m_ps.lpSrcDataObj = m_data.GetIDataObject(FALSE);
    m_ps.arrPasteEntries = m_entries.data();
    m_ps.cPasteEntries = (int)m_entries.size();
    m_ps.arrLinkTypes = m_linkTypes;
    m_ps.nSelectedIndex = -1;
    m_ps.fLink = FALSE;
    if (!m_ps.hWndOwner) m_ps.hWndOwner = OwnerOf(m_pParentWnd);
    LPFNOLEUIHOOK pfnUser = m_ps.lpfnHook;
    m_ps.lpfnHook = nullptr;
    INT_PTR r = RunSystemDialog(IDD_PASTESPECIAL, pfnUser, reinterpret_cast<LPARAM>(&m_ps), [](COleDialog* d) {
        return ::OleUIPasteSpecialA(&static_cast<COlePasteSpecialDialog*>(d)->m_ps);
    });
    m_ps.lpfnHook = pfnUser;
    // An IDOK therefore guarantees the caller that GetSelectedFormat is not null.
    if (r == IDOK && !GetSelectedFormat()) r = IDCANCEL;
    return r;
}

const FORMATETC* COlePasteSpecialDialog::GetSelectedFormat() const
{
    if (m_ps.nSelectedIndex < 0 || (size_t)m_ps.nSelectedIndex >= m_entries.size()) return nullptr;
    return &m_entries[(size_t)m_ps.nSelectedIndex].fmtetc;
}

UINT COlePasteSpecialDialog::GetSelectionType() const
{
    if (m_ps.fLink) return pasteLink;
    const FORMATETC* f = GetSelectedFormat();
    CLIPFORMAT cf = f ? f->cfFormat : 0;
    // The test for zero keeps "nothing selected" from matching a format whose registration failed
    // and gave 0.
    if (cf && (cf == EmbeddedObjectFormat() || cf == EmbedSourceFormat())) return pasteNormal;
    if (cf == CF_METAFILEPICT || cf == CF_DIB || cf == CF_BITMAP || cf == CF_ENHMETAFILE) return pasteStatic;
    return pasteOther;
}

BOOL COlePasteSpecialDialog::CreateItem(COleClientItem* pNewItem)
{
    const FORMATETC* f = GetSelectedFormat();
    if (!pNewItem || !f) return FALSE;
    FORMATETC fe = *f;
    BOOL ok;
    switch (GetSelectionType()) {
    case pasteLink: ok = pNewItem->CreateLinkFromData(&m_data); break;
    case pasteNormal: ok = pNewItem->CreateFromData(&m_data); break;
    // Static and other items are rendered in exactly the chosen format, while links and embedded
    // objects above need only the data object.
    case pasteStatic: ok = pNewItem->CreateStaticFromData(&m_data, OLERENDER_FORMAT, fe.cfFormat, &fe); break;
    default: ok = pNewItem->CreateFromData(&m_data, OLERENDER_FORMAT, fe.cfFormat, &fe); break;
    }
    if (ok && GetDrawAspect() == DVASPECT_ICON) {
        if (m_ps.hMetaPict) pNewItem->SetIconicMetafile(m_ps.hMetaPict);
        pNewItem->SetDrawAspect(DVASPECT_ICON);
    }
    return ok;
}
