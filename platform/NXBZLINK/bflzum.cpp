// Quon drawing files: the drawing head, extensions, equipment kind, locks.
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCOMMN/bfile.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "BRENORST/lfile.h"
#include "cp932.h"
#include <cstring>
#include <map>
#include <string>
#include <algorithm>

namespace {

// Null gives an empty string. The length is passed explicitly, so an empty string is handled as
// zero characters.
std::string Upper(const char* p)
{
    std::string s = p ? p : "";
    CharUpperBuffA(&s[0], (DWORD)s.size());
    return s;
}

// Makes the key of the lock table, so that a relative, a full and a differently cased spelling of
// one path meet in one entry. A relative path is resolved against the current directory of the
// moment, so Lock and UnlockIfMine must see the same one. When the full path does not fit, the
// path as given is used.
std::string FullKey(const char* path)
{
    char full[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path, sizeof(full), full, nullptr);
    return Upper(n && n < sizeof(full) ? full : path);
}

// The locks this process holds, by FullKey. The table owns the handles: an open handle is the
// lock, and UnlockIfMine closes it before erasing the entry.
std::map<std::string, HANDLE>& Locks()
{
    static std::map<std::string, HANDLE> m;
    return m;
}

std::string LockPath(const char* path) { return std::string(path) + ".lck"; }

// The extension of the last path component with its point ("" when none).
const char* Ext(const char* name)
{
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        // The second byte of a two-byte character can have the value of a backslash, so it is
        // stepped over and never tested as a separator.
        if (Cp932CharLen(p) == 2) {
            ++p;
            continue;
        }
        // A separator forgets the points before it: "a.b\c" has no extension, "a.b\c.qns" has
        // ".qns".
        if (c == '\\' || c == '/') dot = nullptr;
        else if (c == '.') dot = p;
    }
    return dot ? dot : "";
}

}  // namespace

// Builds the head of a drawing without records: first and end both stand right behind the head,
// which ReadAll takes for an empty drawing. WriteAll later puts in the real end.
void BFL_CZum::InitHead(void* headBuf, int flag, const BCM_CVersion* version)
{
    BFL_ZumHead* head = (BFL_ZumHead*)headBuf;
    memset(head, 0, sizeof(*head));
    tagBFL_StdHead* sh = (tagBFL_StdHead*)head->stdHead;
    bfileSetHead(sh, BFL_ZUM_FILEKIND, 0);
    sh->bySubKind = BFL_ZUM_SUBKIND;
    if (version) sh->version = *version;
    head->headSize = BFL_ZUMHEAD_SIZE;
    head->firstRec = BFL_ZUMHEAD_SIZE;
    head->endRec = BFL_ZUMHEAD_SIZE;
    head->flags = flag == 2 ? BFL_ZUMHEAD_TEMPLATE : 0;
}

// Returns -1 when the stream cannot be read, -2 when the head is of another kind or size, -3 when
// its record range does not fit the file, so a file cut short is caught here. On 0 the stream
// stands at the first record.
int BFL_CZum::CheckHead(B_CFSEQBASE* seq, DWORD* first, DWORD* end)
{
    if (!seq || !seq->IsCreated()) return -1;
    BFL_ZumHead head;
    if (seq->Seek(0, FILE_BEGIN) != 0 || seq->Read(&head, sizeof(head), nullptr) != 0) return -1;
    const tagBFL_StdHead* sh = (const tagBFL_StdHead*)head.stdHead;
    if (!bfileCheckHead(sh, BFL_ZUM_FILEKIND) || sh->bySubKind != BFL_ZUM_SUBKIND ||
        head.headSize != BFL_ZUMHEAD_SIZE)
        return -2;
    if (head.firstRec < BFL_ZUMHEAD_SIZE || head.endRec < head.firstRec || head.endRec > seq->GetSize()) return -3;
    if (first) *first = head.firstRec;
    if (end) *end = head.endRec;
    seq->Seek((LONG)head.firstRec, FILE_BEGIN);
    return 0;
}

BOOL BFL_CZum::ReadHead(const char* path, BFL_ZumHead* head)
{
    if (!path || !head) return FALSE;
    memset(head, 0, sizeof(*head));
    if (lcfileReadHead(path, head, sizeof(*head)) != (int)sizeof(*head)) return FALSE;
    const tagBFL_StdHead* sh = (const tagBFL_StdHead*)head->stdHead;
    return bfileCheckHead(sh, BFL_ZUM_FILEKIND) && sh->bySubKind == BFL_ZUM_SUBKIND &&
           head->headSize == BFL_ZUMHEAD_SIZE;
}

// Gives 0 for no extension, 1 for .qns, 2 for .qnt and 3 for another. Flag 1 compares by exact
// case: ".QNS" is 3 with it and 1 without.
int BFL_CZum::CheckExtention(const char* name, int flag)
{
    if (!name || !*name) return 0;
    const char* e = Ext(name);
    if (!*e) return 0;
    if (flag == 1) {
        if (strcmp(e, ".qns") == 0) return 1;
        if (strcmp(e, ".qnt") == 0) return 2;
        return 3;
    }
    if (lstrcmpiA(e, ".qns") == 0) return 1;
    if (lstrcmpiA(e, ".qnt") == 0) return 2;
    return 3;
}

int bflzumCheckExtention(const char* name, int flag) { return BFL_CZum::CheckExtention(name, flag); }

BOOL BFL_CZum::IsNativeExt(const char* path)
{
    int k = CheckExtention(path, 0);
    return k == 1 || k == 2;
}

// Wants the extension without its point and in lower case: "qns" matches, ".qns" and "QNS" do not.
BOOL BFL_CZum::IsCanOpenFileExt(const char* ext)
{
    static const char* const s_exts[] = {"qns", "qnt", "nxc", "nxp", "nxv"};
    if (!ext) return FALSE;
    for (const char* e : s_exts)
        if (strcmp(ext, e) == 0) return TRUE;
    return FALSE;
}

// The name decides first; only a file with a foreign extension is opened to look for a Quon head.
BOOL BFL_CZum::IsNativeFamily(const char* path)
{
    if (!path || !*path) return FALSE;
    if (IsNativeExt(path)) return TRUE;
    BFL_ZumHead head;
    return ReadHead(path, &head);
}

WORD BFL_CZum::GetZumEquipNum(const char* path)
{
    BFL_ZumHead head;
    return ReadHead(path, &head) ? head.equipKind : 0;
}

// Returns 2 when this process holds the lock, 1 when another does, 0 when free, -1 when the
// drawing does not exist and -2 when it can't be told, with a message set. The holder buffer needs
// BFL_LOCK_HOLDER_MAX bytes.
int BFL_CZum::IsLocked(const char* path, char* holder)
{
    if (holder) holder[0] = 0;
    if (!path || !*path) {
        bmsgSet(BZL_LOCK_MSG, 4, "", nullptr);
        return -2;
    }
    if (Locks().count(FullKey(path))) return 2;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return -1;
    std::string lp = LockPath(path);
    // The holder has the lock file open for writing and for deletion at its close, so this open
    // must share both or it would fail on a live lock.
    HANDLE h = CreateFileA(lp.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return 0;
        bmsgSet(BZL_LOCK_MSG, 4, path, nullptr);
        return -2;
    }
    char buf[BFL_LOCK_HOLDER_MAX] = {};
    DWORD got = 0;
    ReadFile(h, buf, sizeof(buf) - 1, &got, nullptr);
    CloseHandle(h);
    // A lock whose holder still keeps it open cannot be deleted.
    if (DeleteFileA(lp.c_str())) return 0;
    if (holder) {
        buf[got < sizeof(buf) ? got : sizeof(buf) - 1] = 0;
        char* nl = strpbrk(buf, "\r\n");
        if (nl) *nl = 0;
        strcpy(holder, buf);
    }
    return 1;
}

// Locks are not counted: a second call finds the key and returns TRUE, and one UnlockIfMine
// releases it. A caller that may find the lock already held must remember whether it took it.
BOOL BFL_CZum::Lock(const char* path)
{
    if (!path || !*path) return FALSE;
    std::string key = FullKey(path);
    if (Locks().count(key)) return TRUE;
    std::string lp = LockPath(path);
    // Sharing only reads keeps others from replacing or deleting the file while the handle is
    // open. The system removes it when the handle closes, also when the process ends without
    // unlocking.
    HANDLE h = CreateFileA(lp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    char comp[MAX_COMPUTERNAME_LENGTH + 1] = "", user[128] = "";
    DWORD n1 = sizeof(comp), n2 = sizeof(user);
    GetComputerNameA(comp, &n1);
    GetUserNameA(user, &n2);
    std::string text = std::string(comp) + "\\" + user + "\r\n";
    DWORD done = 0;
    // (other processes read the holder through the system's cache: the
    // lock file, gone at its close, is never forced onto the disk)
    WriteFile(h, text.data(), (DWORD)text.size(), &done, nullptr);
    Locks()[key] = h;
    return TRUE;
}

BOOL BFL_CZum::UnlockIfMine(const char* path)
{
    if (!path || !*path) return TRUE;
    auto it = Locks().find(FullKey(path));
    if (it == Locks().end()) return TRUE;
    BOOL ok = CloseHandle(it->second);
    Locks().erase(it);
    return ok;
}
