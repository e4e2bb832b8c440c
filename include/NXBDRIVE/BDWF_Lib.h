// DWF classes of the base library NXBDRIVE: DWF 6 packages read and
// written, their outline (pages and markups), the open-item manager, and
// the draw controls that hold the sheets' display data.
//
// A DWF 6 file is the text "(DWF V06.00)" followed by a ZIP package
// (docs/file-formats.md): "manifest.xml" lists the sections, each section
// has an XML descriptor; an ePlot section is a page (name, paper size,
// creator, its 2D streaming-graphics resource), an eMarkup section is one
// markup of a page (name, status, four texts, rectangle, an optional 2D
// vector-markup resource). Entries are stored or deflated (zlib); a
// password-protected package has its entries encrypted with the ZIP
// format's traditional encryption (the format's own, weak by today's
// measure; the password is never written anywhere else).
//
// Where the inner working is this layer's own choice:
//  - The graphics streams of pages and markups are not decoded. The
//    reader extracts each resource into a folder of its own below the
//    read option's temporary folder (the names are checked: a name that
//    would leave that folder refuses the package); the sheet display is
//    the paper outline, the streams' extents and the markups' rectangles
//    and texts.
//  - Read result codes (BDWF_READ_*): 0 success; 1 the file cannot be
//    read; 2 not a ZIP package or a damaged one (truncated, bad directory,
//    bad data, CRC); 3 wrong password (or none given for a protected
//    package); 4 the manifest is missing or no well-formed XML of a
//    manifest; 5 not a DWF file (no DWF header); 6 a page or markup
//    descriptor is missing or bad, or a resource name is not allowed;
//    7 a size limit is exceeded (entries, entry size, names, nesting);
//    8 a DWF version this reader does not read (classic DWF, or a major
//    version above 6); 9 the temporary folder cannot be written.
//  - Item set-up codes: 0 success, 20 the reader holds no package.
//  - Rewrite codes: 0 success; 21 the item has no pages to write; 22 the
//    temporary package cannot be written; 23 the file cannot be replaced
//    (it stays as it was).
//  - Markup status codes 0 to 3: 0 "なし", 1 "質問", 2 "検討中", 3 "完了".
//    The four texts of a markup: 1 author, 2 date, 3 history, 4 note.
//  - Saving writes the whole package to "<file>.~<pid>.tmp" beside the
//    file and moves it over the file only when it is complete; the
//    changed markups carry the rewriter's author.
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "bapi.h"
#include "afx/afxwin.h"

enum {
    BDWF_READ_OK = 0,
    BDWF_READ_CANNOT_READ = 1,
    BDWF_READ_BAD_ZIP = 2,
    BDWF_READ_WRONG_PASSWORD = 3,
    BDWF_READ_BAD_MANIFEST = 4,
    BDWF_READ_NOT_DWF = 5,
    BDWF_READ_BAD_DESCRIPTOR = 6,
    BDWF_READ_TOO_LARGE = 7,
    BDWF_READ_BAD_VERSION = 8,
    BDWF_READ_TEMP_FOLDER = 9,
    BDWF_SETUP_NO_PACKAGE = 20,
    BDWF_WRITE_NO_PAGES = 21,
    BDWF_WRITE_TEMP = 22,
    BDWF_WRITE_REPLACE = 23,
};

// Limits of what a package may hold.
enum {
    BDWF_MAX_FILE = 256 * 1024 * 1024,
    BDWF_MAX_ENTRIES = 4096,
    BDWF_MAX_ENTRY = 64 * 1024 * 1024,
    BDWF_MAX_NAME = 260,
    BDWF_MAX_XML_DEPTH = 64,
};

struct NXBDRIVE_API BDWF_CRectangle {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// ---------------------------------------------------------------------------
// ZIP packages in memory.
struct BDWF_CZipEntry {
    std::string name;
    std::string data;       // uncompressed
    bool bDeflate = true;
};

// Writes entries as a ZIP package after an optional prefix; a non-empty
// password encrypts every entry. Answers the bytes.
NXBDRIVE_API std::string bdwfZipWrite(const std::vector<BDWF_CZipEntry>& entries, const std::string& prefix,
                                      const std::string& password);
// Reads a ZIP package (any prefix before it is passed over) into entries:
// a BDWF_READ_* code. bEncrypted tells whether its entries are encrypted.
NXBDRIVE_API int bdwfZipRead(const std::string& bytes, const std::string& password,
                             std::vector<BDWF_CZipEntry>& entries, bool* pbEncrypted);

// Deletes a folder with everything in it (a linked folder inside is
// unlinked, not entered); FALSE when something stays.
NXBDRIVE_API BOOL bdwfRemoveFolderTree(LPCSTR pszFolder);
// TRUE when a package's resource name may become a file below a folder:
// relative, '/'-separated, no empty, "." or ".." segment, no drive, device
// or character a file name may not hold.
NXBDRIVE_API BOOL bdwfIsSafeEntryName(const std::string& name);

// ---------------------------------------------------------------------------
// The outline of a package.
// Pages and markups have numbers of their own from 1 (nId, the order in
// the package), besides the package's object ids.
struct NXBDRIVE_API BDWF_CMarkupData {
    UINT nId = 0;
    std::string id, name;
    int status = 0;
    std::string text[4];            // author, date, history, note
    BDWF_CRectangle rect;
    std::string descriptor;         // entry of its descriptor
    std::string section;            // section name in the manifest
    std::string vectorHref;         // 2D vector-markup resource ("" none)
    std::string modifiedBy;         // author of the last change
    bool bChanged = false;          // changed since it was read or written
};

struct NXBDRIVE_API BDWF_CPageData {
    UINT nId = 0;
    std::string id, name, creator;
    double width = 0, height = 0;
    std::string descriptor, section;
    std::string streamHref;         // 2D streaming-graphics resource ("" none)
    double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    BDWF_CRectangle extents;        // of the stream, in paper units
    bool bHasExtents = false;
    std::vector<BDWF_CMarkupData> markups;
};

struct NXBDRIVE_API BDWF_COutline {
    std::string objectId;
    std::vector<BDWF_CPageData> pages;
    BDWF_CPageData* FindPage(UINT nId);
    const BDWF_CPageData* FindPage(UINT nId) const;
};

// A package: outline and entries, read from or written to bytes.
class NXBDRIVE_API BDWF_CPackage {
public:
    BDWF_COutline m_outline;
    std::vector<BDWF_CZipEntry> m_entries;
    std::string m_password;
    bool m_bEncrypted = false;

    // Parses bytes (BDWF_READ_* code).
    int Parse(const std::string& bytes, const std::string& password);
    // The package's bytes: the markup descriptors of the pages given (all
    // pages for null) are written from the outline, every other entry as
    // it was read.
    std::string Serialize(const std::vector<UINT>* pPages = nullptr) const;
    // Builds a package of an outline, with streams of the given bytes for
    // the pages and markups that name a resource (tests and makers).
    static BDWF_CPackage Make(const BDWF_COutline& outline, const std::string& password);
    const BDWF_CZipEntry* FindEntry(const std::string& name) const;
};

// The Japanese text of a markup status.
class NXBDRIVE_API BDWF_CEplotMarkupStatusItem {
public:
    static CString GetStatusString_Jpn(int nStatus);
};

// ---------------------------------------------------------------------------
// Reading.
class NXBDRIVE_API BDWF_CReadOption {
public:
    CString m_strTempFolder;
    CString m_strPassword;
    BOOL m_bPassword = FALSE;   // a password was asked for
};

class NXBDRIVE_API BDWF_CReaderTool {
public:
    // TRUE when the file is a DWF package whose entries are encrypted.
    static BOOL IsPasswordDWF(LPCSTR pszPath);
    static BDWF_CReaderTool* MakeReader();
    virtual ~BDWF_CReaderTool();
    // Reads the file (a BDWF_READ_* code) and extracts its resources into
    // a new folder below the option's temporary folder.
    int Read(LPCSTR pszPath, const BDWF_CReadOption& option);
    // Reads bytes without a file and without extracting (fuzzing, tools).
    int ReadBytes(const std::string& bytes, const BDWF_CReadOption& option);
    BDWF_CPackage* TakePackage() { return m_pPackage.release(); }
    const CString& GetExtractFolder() const { return m_strExtract; }
    // Hands the extraction folder over: the reader no longer deletes it.
    CString ReleaseExtractFolder()
    {
        CString s = m_strExtract;
        m_strExtract.Empty();
        return s;
    }
    const CString& GetPath() const { return m_strPath; }

private:
    std::unique_ptr<BDWF_CPackage> m_pPackage;
    CString m_strExtract;
    CString m_strPath;
};

// An extracted resource file that the item keeps locked (open for reading,
// no writer allowed) while it is not being read.
class NXBDRIVE_API BDWF_CFileItem {
public:
    explicit BDWF_CFileItem(const CString& path);
    ~BDWF_CFileItem();
    BOOL Lock();
    void Unlock();
    BOOL IsLocked() const { return m_h != INVALID_HANDLE_VALUE; }
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    HANDLE m_h;
};

// The plot items of a page: its resources.
struct NXBDRIVE_API BDWF_CEplot {
    BDWF_CFileItem* pStream = nullptr;     // 2D streaming graphics, or null
    const double* pTransform = nullptr;
    BDWF_CRectangle extents;
    bool bHasExtents = false;
    std::vector<const BDWF_CMarkupData*> vectorMarkups;  // with a 2D vector-markup resource
};

class BDWF_CManagerItem;
class NXBDRIVE_API BDWF_CSectionLib {
public:
    // The plot items of a page of an item; FALSE without the page.
    static BOOL FindEplot(BDWF_CManagerItem* pItem, UINT nPage, BDWF_CEplot* pOut);
};

// ---------------------------------------------------------------------------
// One open DWF.
class NXBDRIVE_API BDWF_CManagerItem {
public:
    BDWF_CManagerItem();
    virtual ~BDWF_CManagerItem();
    // Takes the reader's package (a set-up code).
    int Setup(BDWF_CReaderTool* pReader);
    UINT GetId() const { return m_nId; }
    const CString& GetPath() const { return m_strPath; }
    const BDWF_COutline& GetOutline() const { return m_pPackage->m_outline; }
    BDWF_CPackage* GetPackage() { return m_pPackage.get(); }
    BOOL IsMarkupChanged() const { return m_bChanged; }
    void SetMarkupChanged(BOOL b) { m_bChanged = b; }
    // Status and note (text 4) of a markup; FALSE without it. Marks the
    // item changed when either differs.
    BOOL SetMarkupInfo(UINT nPage, UINT nMarkup, int nStatus, LPCSTR pszNote);
    BOOL IsAutoCADCreatePage(UINT nPage) const;
    // The file was writable when it was opened.
    BOOL IsEditable() const { return m_bEditable; }
    BDWF_CFileItem* GetFileItem(const std::string& href);

private:
    friend class BDWF_CManagerLib;
    UINT m_nId;
    CString m_strPath;
    CString m_strExtract;
    std::unique_ptr<BDWF_CPackage> m_pPackage;
    std::map<std::string, std::unique_ptr<BDWF_CFileItem>> m_files;
    BOOL m_bChanged;
    BOOL m_bEditable;
};

// The open DWF items by id (ids from 1, never reused in a process).
class NXBDRIVE_API BDWF_CManagerLib {
public:
    BDWF_CManagerLib();
    ~BDWF_CManagerLib();
    BDWF_CManagerLib(const BDWF_CManagerLib&) = delete;
    BDWF_CManagerLib& operator=(const BDWF_CManagerLib&) = delete;
    // Takes the item over and answers its id.
    UINT Attach(BDWF_CManagerItem* pItem);
    // Deletes the item (and its extracted files); FALSE without it.
    BOOL Detach(UINT nId);
    BDWF_CManagerItem* Find(UINT nId) const;
    // The item of a path (compared without case), or null.
    BDWF_CManagerItem* FindPath(LPCSTR pszPath) const;
    int GetCount() const { return (int)m_items.size(); }

private:
    std::vector<BDWF_CManagerItem*> m_items;
};

// Rewrites the markups of an item into its file.
class NXBDRIVE_API BDWF_CWriterTool {
public:
    static BDWF_CWriterTool* MakeRewriter();
    virtual ~BDWF_CWriterTool();
    void SetAuthor(LPCSTR pszAuthor) { m_strAuthor = pszAuthor ? pszAuthor : ""; }
    // Pages whose markups are written (empty: all).
    void SetPages(const std::vector<UINT>& pages) { m_pages = pages; }
    // A rewrite code.
    int Prepare(BDWF_CManagerItem* pItem);
    int Flush(BDWF_CManagerItem* pItem);

private:
    std::string m_strAuthor;
    std::vector<UINT> m_pages;
    std::string m_bytes;
    bool m_bPrepared = false;
};

// ---------------------------------------------------------------------------
// Draw controls: the sheets' display data.
struct NXBDRIVE_API BDWF_CSheetDsp {
    UINT nDwf = 0;
    UINT nPage = 0;
    BOOL bMade = FALSE;
    BDWF_CRectangle area[2];       // 0 the paper, 1 the drawn extents
    double dUnit = 1.0;            // markup draw control's normal unit
    // The display data: the paper outline, the markups' rectangles and
    // texts (sheet coordinates).
    struct Mark {
        BDWF_CRectangle rect;
        std::string text;
        int status;
    };
    std::vector<Mark> marks;
};

class NXBDRIVE_API BDWF_CW2dDrawCtrl {
public:
    BOOL AddDwf(UINT nDwf);
    BOOL AddSheet(UINT nDwf, UINT nPage, const BDWF_CRectangle& area);
    void RemoveDwf(UINT nDwf);
    BDWF_CSheetDsp* FindSheet(UINT nDwf, UINT nPage);

private:
    std::vector<UINT> m_dwfs;
    std::vector<std::unique_ptr<BDWF_CSheetDsp>> m_sheets;
};

class NXBDRIVE_API BDWF_CW2dDrawCtrlBySheet {
public:
    // Builds the normal display of a sheet from its stream file: the
    // second area becomes the stream's extents (the paper when it gives
    // none); FALSE when the file cannot be read.
    static BOOL MakeNormalDsp(BDWF_CSheetDsp* pSheet, BDWF_CFileItem* pFile, const double* pTransform,
                              const BDWF_CPageData& paper, const BDWF_CRectangle* pExtents);
    static BOOL MakeMarkUpDsp(BDWF_CSheetDsp* pSheet, const BDWF_CPageData& page);
};

class NXBDRIVE_API BDWF_CW2dZumMarkUpDrawCtrl {
public:
    void AddDwf(UINT nDwf);
    void RemoveDwf(UINT nDwf);
    void SetNormalUnit(UINT nDwf, UINT nPage, double dUnit);
    double GetNormalUnit(UINT nDwf, UINT nPage) const;

private:
    std::vector<UINT> m_dwfs;
    std::map<std::pair<UINT, UINT>, double> m_units;
};
