// Framework exceptions.
#include "afx/afxexcept.h"
#include <errno.h>
#include <string.h>
#include <stdio.h>

// The framework's message box (the window half).
AFX_API int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp);

namespace {

// Catch links of the thread, innermost first: Delete() of an object that a
// link still holds only lets the link go, so a handler that deletes the
// caught object itself does not free it twice.
thread_local AFX_EXCEPTION_LINK* t_pLinkTop = nullptr;

// Copies at most nMax - 1 bytes and a closing zero: with nMax 4, "abcdef" arrives as "abc". A null
// or zero-sized buffer is left alone, so callers may ask for no text; a null text counts as empty.
void copyText(LPSTR out, UINT nMax, LPCSTR text)
{
    if (!out || nMax == 0) return;
    lstrcpynA(out, text ? text : "", static_cast<int>(nMax));
}

// The text of cause (0..last; any other is the generic one, 1) with %1 the
// file's name, "不明なファイル" for none.
void fileMessage(LPSTR out, UINT nMax, const char* const* texts, int last, int cause, const CString& file)
{
    // The cause is a public number that may hold anything, so it is checked before it indexes the
    // table: with last 14, both -1 and 99 become 1.
    const int c = (cause >= 0 && cause <= last) ? cause : 1;
    CString name = file.IsEmpty() ? CString("不明なファイル") : file;
    // args points into name, which therefore has to live until the text has been formatted.
    LPCSTR args[1] = { name };
    CString s;
    AfxFormatStrings(s, texts[c], args, 1);
    copyText(out, nMax, s);
}
// fileMessage() falls back on the literal index 1 for both exception classes, so both must keep
// their generic text there.
static_assert(CFileException::genericException == 1 && CArchiveException::genericException == 1,
              "the generic cause is 1");

} // namespace

// The link puts itself on top of the thread's chain. Links have to go in the reverse order of
// their making, which holds for objects local to nested handlers.
AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK(CException* p) : m_pException(p), m_pLinkPrev(t_pLinkTop)
{
    t_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    // The link leaves the chain before Delete() walks it. A null m_pException means that the
    // handler has already deleted the object or has thrown it on, and nothing is left to free.
    t_pLinkTop = m_pLinkPrev;
    CException* p = m_pException;
    m_pException = nullptr;
    if (p) p->Delete();
}

// To be called inside a handler only: the bare throw ends the program when no exception is being
// handled. The link is emptied first because its destructor runs while the stack unwinds and would
// otherwise delete the object in flight.
void AFX_EXCEPTION_LINK::ThrowLast()
{
    // the object goes on as it was thrown (its own pointer type)
    m_pException = nullptr;
    throw;
}

// -- CException ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException() : m_bAutoDelete(TRUE) {}
// FALSE is for objects that do not come from new, such as a static one: Delete() then leaves them
// in place.
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() {}

// Each link of this thread that holds the object is emptied, not just the innermost, since nested
// handlers can hold the same pointer after a rethrow. Their destructors then find nothing to
// delete.
void CException::Delete()
{
    for (AFX_EXCEPTION_LINK* p = t_pLinkTop; p; p = p->m_pLinkPrev)
        if (p->m_pException == this) p->m_pException = nullptr;
    // The object may be gone after this line, so no member can be used beyond it.
    if (m_bAutoDelete > 0) delete this;
}

// The base class has no text of its own: it empties the buffer and returns FALSE, which sends
// ReportError() to its other sources.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    copyText(lpszError, nMaxError, "");
    return FALSE;
}

// The text is sought in three steps: the exception's own, then the string resource nMessageID,
// then a fixed sentence. A CUserException has an empty message, so GetErrorMessage() returns FALSE
// and the resource is used if an ID is given. The result is the answer of the message box.
int CException::ReportError(UINT nType, UINT nMessageID) const
{
    char text[512];
    CString msg;
    if (GetErrorMessage(text, sizeof(text))) msg = text;
    else if (nMessageID) msg.LoadString(nMessageID);
    if (msg.IsEmpty()) msg = "予期しないエラーが発生しました。";
    return AfxMessageBox(msg, nType, 0);
}

// -- simple exceptions -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSimpleException, CException)
CSimpleException::CSimpleException() {}
CSimpleException::CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete) {}

// The buffer is filled even when the result is FALSE, so it then holds an empty string and not old
// contents.
BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    copyText(lpszError, nMaxError, m_strMessage);
    return !m_strMessage.IsEmpty();
}

// Defines the run-time class and both constructors of one exception. The message is assigned in
// the body because m_strMessage belongs to the base, which a derived class cannot set in its
// initializer list.
#define VQ_SIMPLE(name, base, text)                                        \
    IMPLEMENT_DYNAMIC(name, base)                                          \
    name::name() { m_strMessage = text; }                                  \
    name::name(BOOL bAutoDelete) : base(bAutoDelete) { m_strMessage = text; }

VQ_SIMPLE(CMemoryException, CSimpleException, "メモリが不足しています。")
VQ_SIMPLE(CNotSupportedException, CSimpleException, "この操作はサポートされていません。")
VQ_SIMPLE(CInvalidArgException, CSimpleException, "無効な引数が指定されました。")
VQ_SIMPLE(CUserException, CSimpleException, "")
VQ_SIMPLE(CResourceException, CSimpleException, "リソースが見つかりません。")
#undef VQ_SIMPLE

// The thrown objects of memory shortage: no allocation when memory is out.
void AFXAPI AfxThrowMemoryException()
{
    // One object serves all throws in all threads. FALSE makes Delete() skip it, so handlers can
    // treat it like the exceptions made with new.
    static CMemoryException s_memory(FALSE);
    throw &s_memory;
}

// Exceptions are thrown as pointers, so a handler must catch a pointer and see that Delete() is
// called, as AFX_EXCEPTION_LINK does when it goes out of scope.
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

// -- CFileException ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = static_cast<UINT>(m_cause);
    // The cause is the index, so the order here must follow the values of the enum; a cause added
    // in the middle needs its text at the same place.
    static const char* const texts[] = {
        "エラーはありません。",
        "%1 へのアクセス中に予期しないエラーが発生しました。",
        "%1 が見つかりません。",
        "%1 のパスの一部またはすべてが無効です。",
        "開いているファイルが多すぎるため %1 を開けません。",
        "%1 へのアクセスが拒否されました。",
        "無効なファイル ハンドルが %1 に使われました。",
        "%1 は現在のディレクトリなので削除できません。",
        "ディレクトリがいっぱいなので %1 を作成できません。",
        "%1 のシークに失敗しました。",
        "%1 へのアクセス中にハードウェア I/O エラーが報告されました。",
        "%1 へのアクセス中に共有違反が発生しました。",
        "%1 のロックされた領域をロックしようとしました。",
        "%1 へのアクセス中にディスクがいっぱいになりました。",
        "%1 の終わりを越えてアクセスしようとしました。",
    };
    fileMessage(lpszError, nMaxError, texts, endOfFile, m_cause, m_strFileName);
    return TRUE;
}

// Many system codes fall together into one cause, so the mapping cannot be turned back. Code that
// needs the exact error reads m_lOsError, which ThrowOsError() fills with the unmapped value.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    // A name that is already taken also counts as access denied; only m_lOsError tells the two
    // apart.
    case ERROR_CANNOT_MAKE:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NO_MORE_FILES: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case EMFILE: return tooManyOpenFiles;
    case EACCES: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC: return diskFull;
    case EINVAL: return badSeek;
    default: return genericException;
    }
}

// Zero means success and returns normally, so the result of a call can be passed in without a
// test.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName)
{
    // The cause comes from nErrno, but the system code comes from _doserrno, so no other run-time
    // call that sets it may come between the failure and this one.
    if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

// -- CArchiveException ---------------------------------------------------------------

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = static_cast<UINT>(m_cause);
    // Indexed by cause like the table of CFileException, but with the archive's own numbering, up
    // to bufferFull.
    static const char* const texts[] = {
        "エラーはありません。",
        "%1 へのアクセス中に予期しないエラーが発生しました。",
        "読み込み用に開いているオブジェクトに %1 で書き込もうとしました。",
        "%1 の終わりを越えて読み込もうとしました。",
        "書き込み用に開いているオブジェクトを %1 から読み込もうとしました。",
        "%1 の形式が正しくありません。",
        "%1 に予期しないオブジェクトがありました。",
        "%1 に正しくないスキーマのオブジェクトがありました。",
        "%1 のバッファがいっぱいです。",
    };
    fileMessage(lpszError, nMaxError, texts, bufferFull, m_cause, m_strFileName);
    return TRUE;
}

void AFXAPI AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
