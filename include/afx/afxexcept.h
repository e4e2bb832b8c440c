// Framework exceptions and the catch macros.
//
// Framework exceptions are thrown as pointers (throw new CFileException...,
// or the AfxThrow* functions) and caught by pointer type; the catcher
// ends the object with Delete() (which deletes it when it was made on the
// heap, m_bAutoDelete). The macros
//     TRY { ... }
//     CATCH(CFileException, e) { ... }
//     AND_CATCH(CMemoryException, e) { ... }
//     AND_CATCH_ALL(e) { ... }
//     END_CATCH
// (or CATCH_ALL(e) ... END_CATCH_ALL) catch C++ exceptions of pointer type
// CException* and derived, and delete the caught object at the end of the
// handler unless the handler threw it on (THROW_LAST()). Objects of other
// types pass on untouched. THROW(e) throws e; THROW_LAST() throws the
// caught object on.
//
// ReportError shows the message with AfxMessageBox (so a test scripts its
// answer under "AfxMessageBox" and no test ever waits on a box).
#pragma once
#include "afx/afxcmd.h"

class AFX_API CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    ~CException() override;

    // Deletes the object when it is on the heap; a static or stack object
    // is left alone.
    void Delete();

    // The text of the error in lpszError (at most nMaxError bytes with the
    // ending zero); FALSE when there is no text.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // Shows the text (or the string resource nMessageID when there is none)
    // in a message box; the answer of the box.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) const;

    BOOL m_bAutoDelete;
};

// An exception with a text of its own (string resource or given text).
class AFX_API CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException();
    explicit CSimpleException(BOOL bAutoDelete);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    CString m_strMessage;
};

class AFX_API CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);
};

class AFX_API CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    explicit CNotSupportedException(BOOL bAutoDelete);
};

class AFX_API CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException();
    explicit CInvalidArgException(BOOL bAutoDelete);
};

// An exception a program raises after it has told the user already:
// handlers stop quietly.
class AFX_API CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
    explicit CUserException(BOOL bAutoDelete);
};

class AFX_API CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
    explicit CResourceException(BOOL bAutoDelete);
};

class AFX_API CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The cause for a Win32 error code.
    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);
    static void PASCAL ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
    static void PASCAL ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class AFX_API CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull
    };

    CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] AFX_API void AFXAPI AfxThrowMemoryException();
[[noreturn]] AFX_API void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] AFX_API void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] AFX_API void AFXAPI AfxThrowUserException();
[[noreturn]] AFX_API void AFXAPI AfxThrowResourceException();
[[noreturn]] AFX_API void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
[[noreturn]] AFX_API void AFXAPI AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);

// -- the catch macros ----------------------------------------------------------------

// Deletes the caught object at the end of a handler unless it was thrown on.
struct AFX_API AFX_EXCEPTION_LINK
{
    explicit AFX_EXCEPTION_LINK(CException* p);
    ~AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;
    [[noreturn]] void ThrowLast();

    CException* m_pException;
    AFX_EXCEPTION_LINK* m_pLinkPrev;  // the thread's enclosing handler
};

#define TRY try
#define CATCH(class_name, e)                                      \
    catch (class_name * e)                                        \
    {                                                             \
        AFX_EXCEPTION_LINK _afxExceptionLink(e);                  \
        (void)e;
#define AND_CATCH(class_name, e)                                  \
    }                                                             \
    catch (class_name * e)                                        \
    {                                                             \
        AFX_EXCEPTION_LINK _afxExceptionLink(e);                  \
        (void)e;
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() _afxExceptionLink.ThrowLast()
// Deletes a caught exception in a plain catch block.
#define DELETE_EXCEPTION(e) do { if (e) (e)->Delete(); } while (0)
