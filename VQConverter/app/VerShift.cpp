// CVerShift: the environment version shift (VerShift.h).
#include "VerShift.h"
#include <set>
#include <string>
#include <string.h>
#include "cp932.h"
#include "BRENORST/lcmdline.h"
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/bfile.h"

namespace {

const char kThisApp[] = "VtoQCv";
const char kListFile[] = "VerShift.nxs";
// Opened by ReadList when the list above cannot be opened; it has the same layout, and reading it
// switches the run to log mode.
const char kLogListFile[] = "VerShift_log.nxs";
const char kLogFile[] = "VerShift.log";
const char kDataFile[] = "VerShift.mnt";
const char kRavlet[] = "Ravlet.exe";

// What is no text at the end of a line: CRs (of the line end CR LF, and
// any before it) and a lead byte left without its trail.
void TrimLineEnd(std::string& s)
{
    // Repeated because dropping a lone lead byte can bring another CR to the end. The bytes 41 0D
    // 81 0D lose the last 0D, then the lone 81, then on the second round the 0D before it, which
    // leaves "A".
    for (;;) {
        while (!s.empty() && s.back() == '\r') s.pop_back();
        // The last character is found by walking from the start: a byte in the lead range may be
        // the trail of the character before it, as in 83 83, and must then stay.
        size_t i = 0, last = 0;
        while (i < s.size()) {
            last = i;
            i += Cp932CharLen(s.c_str(), i, s.size());
        }
        if (s.empty() || !Cp932IsLead(s[last]) || last + 1 != s.size()) break;
        s.pop_back();
    }
}

// The list file's lines, read as text: a line ends in LF or CR LF; a NUL
// ends the line's text (the rest of that line is passed over).
class LineReader {
public:
    // The file is borrowed; ReadList opens and closes it.
    explicit LineReader(FILE* f) : m_f(f) {}
    // FALSE at the end of the file (nothing left to read).
    bool Next(CString& line)
    {
        std::string s;
        // Set by any byte, the LF included, so an empty line gives true with empty text while the
        // end of the file gives false. ReadList needs that difference.
        bool any = false, nul = false;
        int c;
        while ((c = fgetc(m_f)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (c == 0) nul = true;
            if (!nul) s.push_back((char)c);
        }
        if (!any) return false;
        TrimLineEnd(s);
        line = s.c_str();
        return true;
    }

private:
    FILE* m_f;
};

bool IsBlank(char c)
{
    // A tab is not a blank here, so it becomes part of the field it stands in.
    return c == ' ';
}

// Reads a field up to the next blank; FALSE when no blank follows and
// bNeedBlank is set. p is left at the blank (or the end).
bool TakeField(const char*& p, CString& out, bool bNeedBlank)
{
    while (IsBlank(*p)) ++p;
    const char* start = p;
    while (*p && !IsBlank(*p)) p += Cp932CharLen(p);
    // On this failure out keeps its old value and p stands at the end of the line.
    if (bNeedBlank && !*p) return false;
    out = CString(start, (int)(p - start));
    return true;
}

// The folder without its trailing backslash.
CString WithoutSlash(const CString& s)
{
    CString t = s;
    if (!t.IsEmpty() && t[t.GetLength() - 1] == '\\') {
        // a trail byte 0x5C of the last character is no separator
        const char* p = t;
        // Example: a folder ending in the bytes 95 5C has last at n - 2, so its final 5C belongs
        // to a character and stays; for "C:\A\" last is n - 1 and the backslash goes.
        size_t n = (size_t)t.GetLength(), i = 0, last = 0;
        while (i < n) {
            last = i;
            i += Cp932CharLen(p, i, n);
        }
        if (last == n - 1) t = t.Left(t.GetLength() - 1);
    }
    return t;
}

bool Exists(const CString& path)
{
    // Files and folders both pass. Callers that need one kind compare the result themselves, with
    // 0 for the frame file in FindEntry and 1 for the folders in Run and CleanUpAfterShift.
    return lfileCheckPath(path) != -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

VerShiftEntry::VerShiftEntry(LPCSTR app, LPCSTR frame, LPCSTR equip, LPCSTR version, LPCSTR restore,
                             LPCSTR secret)
    : m_strApp(app), m_strFrame(frame), m_strEquip(equip), m_strVersion(version), m_strRestore(restore),
      m_strSecret(secret)
{
}

bool VerShiftEntry::operator==(const VerShiftEntry& o) const
{
    // The secret name counts too, so RemoveCurrentEntry finds the entry only while m_current and
    // the list element hold the same one; FindEntry sets it in the element before copying.
    return m_strApp == o.m_strApp && m_strFrame == o.m_strFrame && m_strEquip == o.m_strEquip &&
           m_strVersion == o.m_strVersion && m_strRestore == o.m_strRestore && m_strSecret == o.m_strSecret;
}

CString VerShiftEntry::GetRestoreLetters() const
{
    // An entry without letters restores all four parts.
    return m_strRestore.IsEmpty() ? CString("fpri") : m_strRestore;
}

CString VerShiftEntry::GetNoSaveLetters() const
{
    // Works out the complement of the restore letters, in the fixed order f, p, r, i: "RF" gives
    // "pi", and an empty restore field gives no letters at all.
    CString restored = GetRestoreLetters();
    restored.MakeLower();
    CString out;
    for (char c : {'f', 'p', 'r', 'i'})
        if (restored.Find(c) < 0) out += c;
    return out;
}

BOOL VerShiftEntry::Parse(LPCSTR pszLine, VerShiftEntry& out)
{
    // Takes apart a line such as "VtoQCv" A.FRM 2 1.00 fp, where the quotes round the first field
    // are optional. The first three fields must each be followed by a blank; version and restore
    // letters may be missing. On FALSE, out is untouched.
    if (!pszLine) return FALSE;
    VerShiftEntry e;
    const char* p = pszLine;
    while (IsBlank(*p)) ++p;
    if (*p == '"') {
        const char* start = ++p;
        while (*p && *p != '"') p += Cp932CharLen(p);
        if (*p != '"') return FALSE;
        e.m_strApp = CString(start, (int)(p - start));
        ++p;
        // Text directly after the closing quote, as in "A"B, rejects the line.
        if (!IsBlank(*p)) return FALSE;
    } else {
        const char* start = p;
        while (*p && !IsBlank(*p)) p += Cp932CharLen(p);
        if (!*p) return FALSE;
        e.m_strApp = CString(start, (int)(p - start));
    }
    if (e.m_strApp.IsEmpty()) return FALSE;
    if (!TakeField(p, e.m_strFrame, true)) return FALSE;
    if (!TakeField(p, e.m_strEquip, true)) return FALSE;
    // Cannot fail without the blank requirement; a missing version just comes out empty.
    TakeField(p, e.m_strVersion, false);
    // p is at the blank after the version. Trailing blanks alone give an empty restore field,
    // which means all four letters, and text after the restore field is ignored.
    if (*p) {
        TakeField(p, e.m_strRestore, false);
        // the last field written ends its line: what a line end drops is
        // not part of it
        std::string r = (LPCSTR)e.m_strRestore;
        TrimLineEnd(r);
        e.m_strRestore = r.c_str();
    }
    out = e;
    return TRUE;
}

CString VerShiftEntry::FormatLine() const
{
    // a key holding a double quote of its own was read without quotes (so
    // it holds no blank) and is written as it was
    bool bQuote = false;
    // Quoting such a key would make Parse end the name at the inner quote, so the written line
    // would not read back as the same entry.
    const char* p = m_strApp;
    for (; *p; p += Cp932CharLen(p))
        if (*p == '"') bQuote = true;
    CString s;
    if (bQuote)
        s = m_strApp;
    else
        s = "\"" + m_strApp + "\"";
    // Empty version or restore fields leave trailing blanks, which Parse skips, so the line reads
    // back with the same fields.
    s += " " + m_strFrame + " " + m_strEquip + " " + m_strVersion + " " + m_strRestore;
    return s;
}

// ---------------------------------------------------------------------------
// The shift

CVerShift::CVerShift() = default;

CVerShift::~CVerShift()
{
    if (m_bLogMode && m_pLog) fclose(m_pLog);
    m_pLog = nullptr;
    m_bLogMode = false;
}

CString CVerShift::ShiftFolder()
{
    // Callers append file names directly, so the path has to end in a backslash. Run, ReadList,
    // RewriteList and CleanUpAfterShift stop when it is empty.
    return BGB_sCSys.GetDir_VerShift();
}

CString CVerShift::BackupSystemFolder()
{
    return ShiftFolder() + "Backup\\System\\";
}

bool CVerShift::IsThisProgram(LPCSTR pszApp)
{
    return CString(pszApp).CompareNoCase(kThisApp) == 0;
}

CString CVerShift::InstallationKey(LPCSTR pszApp)
{
    // Gives a path below HKEY_CURRENT_USER: "VtoQCv" in any case lies under Software\BRENORG\,
    // another name under Software\Brenor\.
    return CString("Software\\") + (IsThisProgram(pszApp) ? "BRENORG" : "Brenor") + "\\" + pszApp;
}

bool CVerShift::IsPlainFileName(LPCSTR pszName)
{
    if (!pszName || !*pszName) return false;
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    if (strstr(pszName, "..")) return false;
    const size_t n = strlen(pszName);
    for (size_t i = 0; i < n;) {
        // Stepping by characters keeps a trail byte 5C from being taken for a backslash, so such
        // double-byte names pass.
        size_t len = Cp932CharLen(pszName, i, n);
        if (len == 1 && (pszName[i] == '\\' || pszName[i] == '/' || pszName[i] == ':')) return false;
        i += len;
    }
    return true;
}

bool CVerShift::WriteLog(LPCSTR pszText)
{
    // False means that log mode is off or the folder could not be made. Once opening the log has
    // failed, texts are dropped silently and the result is true, without another attempt.
    if (!m_bLogMode) return false;
    if (m_bLogDropped) return true;
    if (!m_pLog) {
        CString folder = ShiftFolder();
        if (!folder.IsEmpty() && !Exists(folder) && !lfileCreateSubDir(folder)) return false;
        // The first text of a run empties an old log; the handle then stays open until the
        // destructor closes it.
        m_pLog = fopen(folder + kLogFile, "w");
        if (!m_pLog) {
            m_bLogDropped = true;
            return true;
        }
    }
    fputs(pszText ? pszText : "", m_pLog);
    fputs("\n", m_pLog);
    // Flushed for each text, so the log is up to date while RunCommand waits for the other
    // program.
    fflush(m_pLog);
    return true;
}

bool CVerShift::ReadList()
{
    // Cleared before anything can fail, so after a false result the list is empty, which
    // GetPendingEntries relies on.
    m_entries.clear();
    CString folder = ShiftFolder();
    if (folder.IsEmpty()) return false;
    FILE* f = fopen(folder + kListFile, "rb");
    if (!f) {
        f = fopen(folder + kLogListFile, "rb");
        if (!f) return false;
        // From here on WriteLog writes, and Run neither rewrites the list nor cleans up, so the
        // same shift can be run again.
        m_bLogMode = true;
    }
    LineReader reader(f);
    bool ok = reader.Next(m_strHeader1);
    // Stands when the second line is missing; SetStartUpApplication takes "-1" as no application.
    m_strHeader2 = "-1";
    if (ok) ok = reader.Next(m_strHeader2);
    if (!ok) {
        fclose(f);
        return false;
    }
    WriteLog("-----VerShift.nxs 記述内容-------");
    CString line;
    // The first empty line ends the list. A line that Parse rejects is passed over, and being
    // absent from m_entries it is also left out when RewriteList writes the list.
    while (reader.Next(line) && !line.IsEmpty()) {
        VerShiftEntry e;
        if (!VerShiftEntry::Parse(line, e)) continue;
        m_entries.push_back(e);
        WriteLog(line);
    }
    fclose(f);
    return true;
}

bool CVerShift::FindEntry()
{
    // Upper-casing merges entries whose names differ only in case, so each installation key is
    // searched once.
    std::set<std::string> keys;
    for (const VerShiftEntry& e : m_entries) {
        CString k = e.m_strApp;
        k.MakeUpper();
        keys.insert((LPCSTR)k);
    }
    bool bFound = false;
    const CString backup = BackupSystemFolder();
    for (const std::string& key : keys) {
        HKEY hInst = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, InstallationKey(key.c_str()), 0, KEY_ALL_ACCESS, &hInst) !=
            ERROR_SUCCESS)
            continue;
        const bool bThis = IsThisProgram(key.c_str());
        // Each subkey name is a version. The break after a match leaves only the entry loop, so
        // the search goes on and a later match replaces m_current; Run shifts the last one found.
        for (DWORD i = 0;; ++i) {
            char szVer[256];
            // Set anew on each pass, because RegEnumKeyExA overwrites it with the length of the
            // name.
            DWORD n = sizeof szVer;
            if (RegEnumKeyExA(hInst, i, szVer, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            CString frame;
            HKEY hGeneral = nullptr;
            if (RegOpenKeyExA(hInst, CString(szVer) + "\\General", 0, KEY_READ, &hGeneral) == ERROR_SUCCESS) {
                bcmnregGetSZ(&frame, "Frame Name", hGeneral);
                RegCloseKey(hGeneral);
            }
            if (frame.IsEmpty()) continue;
            frame.MakeLower();
            // By reference, so that a secret name found below also lands in the list. Frame and
            // program names match without regard to case, the version only exactly.
            for (VerShiftEntry& e : m_entries) {
                CString entryFrame = e.m_strFrame;
                entryFrame.MakeLower();
                if (entryFrame != frame || e.m_strVersion != szVer || e.m_strApp.CompareNoCase(key.c_str()) != 0)
                    continue;
                if (!bThis) {
                    // For another program a missing backup folder ends the whole search, even
                    // after an earlier match, and Run then goes on as if no entry matched.
                    if (!Exists(backup)) {
                        RegCloseKey(hInst);
                        return false;
                    }
                    // The frame name must be a bare name and exist as a file in the backup folder;
                    // otherwise the next entry is tried.
                    if (!IsPlainFileName(frame) || lfileCheckPath(backup + frame) != 0) continue;
                    CString secret;
                    HKEY hSystem = nullptr;
                    if (RegOpenKeyExA(hInst, CString(szVer) + "\\System", 0, KEY_READ, &hSystem) == ERROR_SUCCESS) {
                        bcmnregGetSZ(&secret, "Secret File Name", hSystem);
                        RegCloseKey(hSystem);
                    }
                    // a name that would reach outside the backup folder is not taken
                    if (!secret.IsEmpty() && IsPlainFileName(secret)) e.m_strSecret = secret;
                }
                WriteLog("-------- 一致 ---------");
                WriteLog(InstallationKey(key.c_str()) + "\\" + szVer + "\\" + frame);
                m_current = e;
                bFound = true;
                break;
            }
        }
        RegCloseKey(hInst);
    }
    if (!bFound) WriteLog("-------- 一致する項目なし ---------");
    return bFound;
}

bool CVerShift::EnsureOwnKey()
{
    CString path = CString(BGB_sCSys.m_szRegRoot) + "\\System";
    HKEY h = nullptr;
    // Opens the key if it exists and creates it if not. Run calls this before it starts any
    // program, so a key that cannot be opened for full access stops the shift with nothing changed
    // by it.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS) {
        RegDeleteKeyA(HKEY_CURRENT_USER, path);
        return false;
    }
    RegCloseKey(h);
    return true;
}

bool CVerShift::SetSystemWorkPath(LPCSTR pszApp, LPCSTR pszVersion)
{
    // For VtoQCv and 1.00 this is Software\BRENORG\VtoQCv\1.00\EQUIPMENT\BASE.
    CString path = InstallationKey(pszApp) + "\\" + pszVersion + "\\EQUIPMENT\\BASE";
    HKEY h = bcmnregOpenKeyEx(path, nullptr);
    if (!h) return false;
    const CString backup = BackupSystemFolder();
    // The value is written only when the backup folder exists; the key is closed either way.
    bool ok = Exists(backup) && bcmnregSetSZ(backup, "System Work Path", h);
    bcmnregCloseKey(h, 0);
    return ok;
}

bool CVerShift::RunCommand(LPCSTR pszCommandLine)
{
    ltraceCall("CVerShift::RunCommand", "%s", pszCommandLine ? pszCommandLine : "");
    std::string cmd = pszCommandLine ? pszCommandLine : "";
    // CreateProcessA takes a writable, NUL-terminated command line, hence the copy. With no
    // separate program name the program is the first token, so its path must come quoted, as
    // SaveCommand and RestoreCommand build it.
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, "./", &si, &pi))
        return false;
    // Waits without a time limit: the restore must not start before the save has finished its data
    // file.
    bool ok = WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0;
    DWORD dwCode = 1;
    // the run counts only when the program says it succeeded
    if (ok) ok = GetExitCodeProcess(pi.hProcess, &dwCode) && dwCode == 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ok;
}

bool CVerShift::RemoveCurrentEntry()
{
    // Removes only the first equal entry, so a duplicate line stays pending. The return right
    // after erase matters, since the iterator is no longer valid.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (*it == m_current) {
            m_entries.erase(it);
            return true;
        }
    return false;
}

void CVerShift::CleanUpAfterShift()
{
    // Expects RemoveCurrentEntry to have run, because m_entries must hold only the shifts still to
    // come.
    if (m_bLogMode) return;
    const CString folder = ShiftFolder();
    if (folder.IsEmpty()) return;
    const CString backup = BackupSystemFolder();
    ::DeleteFileA(folder + kDataFile);
    if (IsPlainFileName(m_current.m_strFrame)) ::DeleteFileA(backup + m_current.m_strFrame);
    if (!m_current.m_strSecret.IsEmpty() && IsPlainFileName(m_current.m_strSecret))
        ::DeleteFileA(backup + m_current.m_strSecret);
    // With shifts pending, only Backup is cleared, and FALSE spares the .FRM and .PWD files they
    // may need. With none left, the whole folder is cleared and TRUE spares just the list file.
    if (!m_entries.empty()) {
        if (lfileCheckPath(folder + "Backup") == 1) DeleteFolderContents(folder + "Backup\\", FALSE);
    } else {
        DeleteFolderContents(folder, TRUE);
    }
}

bool CVerShift::DeleteFolderContents(LPCSTR pszFolder, BOOL bKeepList)
{
    // Deletes depth first. The folder must be passed with its trailing backslash, since names are
    // appended to it. The result is false only when the folder's attributes cannot be read at the
    // end; files that could not be deleted do not show in it.
    const CString folder = pszFolder;
    const CString list = ShiftFolder() + kListFile;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "*.*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Without this the recursion would enter the same folder endlessly and climb into the
            // parent.
            if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
            // a link to somewhere else is neither entered nor deleted
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            const CString path = folder + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderContents(path + "\\", bKeepList);
                continue;
            }
            // The full path is compared, so a file of the same name in a subfolder is still
            // deleted.
            if (bKeepList && path.CompareNoCase(list) == 0) continue;
            if (!bKeepList) {
                char ext[_MAX_EXT];
                bfileSplitPath(path, nullptr, nullptr, nullptr, ext);
                if (!_stricmp(ext, ".FRM") || !_stricmp(ext, ".PWD")) continue;
            }
            // DeleteFileA refuses read-only files, so that attribute is cleared first and the
            // others are kept.
            DWORD attr = GetFileAttributesA(path);
            if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
                SetFileAttributesA(path, attr & ~FILE_ATTRIBUTE_READONLY);
            ::DeleteFileA(path);
        } while (FindNextFileA(h, &fd));
        // The search handle must be closed before the removal below, as an open one keeps the
        // folder in use.
        FindClose(h);
    }
    const CString self = WithoutSlash(folder);
    DWORD attr = GetFileAttributesA(self);
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    if (attr & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(self, attr & ~FILE_ATTRIBUTE_READONLY);
    // Succeeds only on an empty folder. One that still holds a spared file or a link stays, and
    // its parents with it.
    RemoveDirectoryA(self);
    return true;
}

bool CVerShift::RewriteList()
{
    const CString folder = ShiftFolder();
    if (folder.IsEmpty()) return false;
    const CString list = folder + kListFile;
    char szTemp[64];
    _snprintf(szTemp, sizeof szTemp, ".~%lu.tmp", (unsigned long)GetCurrentProcessId());
    szTemp[sizeof szTemp - 1] = 0;
    // The process number keeps two running copies apart: process 1234 writes
    // VerShift.nxs.~1234.tmp. Lying in the same folder as the list, it can replace it by a rename.
    const CString temp = list + szTemp;
    // a new list replaces the old one only when it is complete
    FILE* f = fopen(temp, "wb");
    if (!f) return false;
    bool ok = true;
    // One failed write leaves ok false for good. Lines end in a bare LF, which LineReader accepts
    // as well as CR LF.
    auto line = [&](const CString& s) {
        if (fwrite((LPCSTR)s, 1, (size_t)s.GetLength(), f) != (size_t)s.GetLength() || fputc('\n', f) == EOF)
            ok = false;
    };
    line(m_strHeader1);
    line(m_strHeader2);
    for (const VerShiftEntry& e : m_entries) line(e.FormatLine());
    // Buffered bytes may reach the disk only here, so a full disk can first show at the close.
    if (fclose(f) != 0) ok = false;
    if (ok) ok = MoveFileExA(temp, list, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) ::DeleteFileA(temp);
    return ok;
}

void CVerShift::SetStartUpApplication()
{
    if (m_strHeader2 == "-1") return;
    CString path = CString(BGB_sCSys.m_szRegRoot) + "\\General";
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return;
    CString value;
    // An application already entered is kept; the one from the list is written only when none can
    // be read. The length includes the closing NUL, as REG_SZ data should.
    if (!bcmnregGetSZ(&value, "Start Up Application", h))
        RegSetValueExA(h, "Start Up Application", 0, REG_SZ, (const BYTE*)(LPCSTR)m_strHeader2,
                       (DWORD)m_strHeader2.GetLength() + 1);
    RegCloseKey(h);
}

CString CVerShift::SaveCommand() const
{
    // This program's settings are saved by the Ravlet in its program folder, another program's by
    // the copy under VelkRavlet in the shift folder, which Run has checked for.
    CString program;
    if (IsThisProgram(m_current.m_strApp))
        program = CString(BGB_sCSys.GetDir_ProgramFile()) + kRavlet;
    else
        program = ShiftFolder() + "VelkRavlet\\" + kRavlet;
    const std::string data = lcmdQuotePath(ShiftFolder() + kDataFile);
    CString s = lcmdQuotePath(program).c_str();
    s += " -func save -file ";
    s += data.c_str();
    s += " -ver ";
    s += lcmdQuoteArg(m_current.m_strVersion).c_str();
    s += " -nsave ";
    // For restore letters "fp" the command ends in "-nsave ri"; when everything is restored
    // nothing follows the switch.
    s += m_current.GetNoSaveLetters();
    return s;
}

CString CVerShift::RestoreCommand() const
{
    const std::string data = lcmdQuotePath(ShiftFolder() + kDataFile);
    // The restore uses this program's own Ravlet whatever program was saved, and reads the data
    // file the save command wrote.
    CString s = lcmdQuotePath(CString(BGB_sCSys.GetDir_ProgramFile()) + kRavlet).c_str();
    s += " -func restore -file ";
    s += data.c_str();
    s += " -equip ";
    // An equip field "2" is passed as "2,1".
    s += lcmdQuoteArg(m_current.m_strEquip + ",1").c_str();
    s += " -restore ";
    s += lcmdQuoteArg(m_current.GetRestoreLetters()).c_str();
    s += " -vershift yes";
    return s;
}

bool CVerShift::Run()
{
    if (ShiftFolder().IsEmpty()) return false;
    if (!ReadList()) return false;
    // No matching entry is a success: only the start-up application is set, and the list stays as
    // it is.
    if (!FindEntry()) {
        SetStartUpApplication();
        return true;
    }
    if (!EnsureOwnKey()) return false;
    const bool bThis = IsThisProgram(m_current.m_strApp);
    if (!bThis && lfileCheckPath(ShiftFolder() + "VelkRavlet") != 1) return false;
    // This program needs the work path only for version 1.00; for other programs it is set
    // whatever the version. It must be in the registry before the save command runs.
    if (!bThis || m_current.m_strVersion == "1.00")
        if (!SetSystemWorkPath(m_current.m_strApp, m_current.m_strVersion)) return false;
    const CString save = SaveCommand(), restore = RestoreCommand();
    WriteLog("----- 環境保存 START --------");
    WriteLog(save);
    if (!RunCommand(save)) {
        WriteLog("----- 環境保存 エラー --------");
        return false;
    }
    WriteLog("----- 環境保存 END --------");
    WriteLog("----- 環境設定 START ------");
    WriteLog(restore);
    if (!RunCommand(restore)) {
        WriteLog("----- 環境設定 エラー --------");
        return false;
    }
    WriteLog("----- 環境設定 END --------");
    // m_current is a copy and outlives the erased element; CleanUpAfterShift still takes the file
    // names from it.
    RemoveCurrentEntry();
    // the list loses the entry before any file of the shift goes
    if (!m_bLogMode && !RewriteList()) return false;
    CleanUpAfterShift();
    SetStartUpApplication();
    return true;
}

int CVerShift::GetPendingEntries(CStringArray& names)
{
    // The result can be ignored, as a failed read leaves no entries. Reading the log list turns on
    // log mode here too, and so writes the log.
    ReadList();
    for (const VerShiftEntry& e : m_entries) names.Add(e.m_strFrame);
    // Names are appended, so the count includes those already in the caller's array.
    return (int)names.GetSize();
}
