// Conversion jobs: the job file, the file-control base and the job runner.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "afx/afx.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BOP_CJob.h"
#include "NXBCOMMN/BOP_CManager.h"

namespace {

// Converts a list of drawings described by a text job file. BOP_CDravosinManager::Run loads the
// file, RunJob passes each source to the file control with a target in the output folder, and Save
// writes the result codes back into the same file. This pointer is the top of a chain of file
// controls linked through m_pOuter: the latest one constructed is current and is the one Run uses.
// A control must therefore exist before Run is called; without one the job does not start.
BCLB_CFileCtrl* g_pCurrentCtrl = nullptr;

// Also takes off the carriage return left when a CR LF file is split at its line feeds. A text of
// blanks alone becomes empty.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool ReadAll(const char* pszPath, std::string& out)
{
    HANDLE h = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // a job file is a short list; anything huge is no job file
    if (!::GetFileSizeEx(h, &size) || size.QuadPart > 16 * 1024 * 1024) {
        ::CloseHandle(h);
        return false;
    }
    out.resize((size_t)size.QuadPart);
    DWORD dw = 0;
    // An empty file skips the read and succeeds with an empty text; Load then refuses it for its
    // missing head line.
    BOOL ok = out.empty() || ::ReadFile(h, &out[0], (DWORD)out.size(), &dw, nullptr);
    ::CloseHandle(h);
    // A short read counts as failure, so no half job is run.
    return ok && dw == out.size();
}

// A path as a key: full and in upper case.
std::string PathKey(const std::string& path)
{
    char full[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // For a path longer than the buffer the call answers the size needed, and the path is then
    // used as given. The file need not exist, so a target can be compared before it is written.
    std::string s = n && n < sizeof full ? full : path;
    if (!s.empty()) ::CharUpperBuffA(&s[0], (DWORD)s.size());
    return s;
}

unsigned long long KeyHash(const std::string& key)
{
    // The hash just narrows the search in RunJob; two keys with the same hash are still compared
    // as text.
    unsigned long long h = 1469598103934665603ull;   // FNV-1a
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string BaseName(const std::string& path)
{
    size_t s = path.find_last_of("\\/");
    std::string name = s == std::string::npos ? path : path.substr(s + 1);
    size_t d = name.find_last_of('.');
    // Takes off the last extension alone: "C:\in\plan.v2.dwg" gives "plan.v2". A name that starts
    // with its only dot is kept whole, so the result does not become empty.
    if (d != std::string::npos && d > 0) name = name.substr(0, d);
    return name;
}

} // namespace

// ---------------------------------------------------------------------------

BCLB_CFileCtrl::BCLB_CFileCtrl() : m_pOuter(g_pCurrentCtrl)
{
    g_pCurrentCtrl = this;
}

BCLB_CFileCtrl::~BCLB_CFileCtrl()
{
    if (g_pCurrentCtrl == this) {
        g_pCurrentCtrl = m_pOuter;
        return;
    }
    // The control is not the current one, so the one constructed after it is found and linked past
    // it. Otherwise that link would lead to a destroyed object.
    for (BCLB_CFileCtrl* p = g_pCurrentCtrl; p; p = p->m_pOuter)
        if (p->m_pOuter == this) {
            p->m_pOuter = m_pOuter;
            break;
        }
}

BCLB_CFileCtrl* BCLB_CFileCtrl::Current()
{
    return g_pCurrentCtrl;
}

// ---------------------------------------------------------------------------

BOP_CJob::BOP_CJob() : m_dwState(0x10000), m_wEquipKind(0) {}

// Reads lines of a keyword and a value; the case of keywords does not matter and unknown ones are
// skipped. The object is reset first, so a refused file leaves an empty job.
BOOL BOP_CJob::Load(const char* pszPath)
{
    m_files.clear();
    m_strOutDir.clear();
    m_dwState = 0x10000;
    m_wEquipKind = 0;
    std::string text;
    if (!pszPath || !ReadAll(pszPath, text)) return FALSE;
    bool bHead = false, bFiles = false;
    DWORD dwState = m_dwState;
    WORD wEquip = m_wEquipKind;
    size_t pos = 0;
    // The last line may lack its line feed: pos then becomes size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = Trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line[0] == '#') continue;
        // The keyword ends at the first blank and the rest is the value, so a path may contain
        // blanks: "FILE C:\in\my plan.dwg" needs no quotes.
        size_t sp = line.find_first_of(" \t");
        std::string key = line.substr(0, sp);
        std::string value = sp == std::string::npos ? std::string() : Trim(line.substr(sp));
        if (!bHead) {
            // The first line that is neither blank nor a remark must be the QUONJOB head. The
            // number after it is not checked.
            if (_stricmp(key.c_str(), "QUONJOB") != 0) return FALSE;
            bHead = true;
            continue;
        }
        if (_stricmp(key.c_str(), "STATE") == 0) {
            // Base 0 reads both 0x10000, as Save writes it, and plain decimal numbers.
            dwState = (DWORD)strtoul(value.c_str(), nullptr, 0);
            // STATE and EQUIP hold for the files that follow them. Before the first FILE they also
            // set the job's own values; later ones leave those alone.
            if (!bFiles) m_dwState = dwState;
        } else if (_stricmp(key.c_str(), "EQUIP") == 0) {
            wEquip = (WORD)strtoul(value.c_str(), nullptr, 0);
            if (!bFiles) m_wEquipKind = wEquip;
        } else if (_stricmp(key.c_str(), "OUTDIR") == 0) {
            m_strOutDir = value;
        } else if (_stricmp(key.c_str(), "FILE") == 0) {
            // Code -1 marks a file that has not run yet. The current STATE and EQUIP are stored
            // with each file.
            if (!value.empty()) m_files.push_back(BOP_JobFile{value, -1, dwState, wEquip});
            bFiles = true;
        }
        // RESULT and DONE lines of an earlier run are written anew
    }
    if (!bHead) return FALSE;
    // TargetOf joins folder and name directly, so the separator is added here. An empty folder
    // stays empty and makes the targets relative to the current directory.
    if (!m_strOutDir.empty() && m_strOutDir.back() != '\\' && m_strOutDir.back() != '/') m_strOutDir += '\\';
    return TRUE;
}

std::string BOP_CJob::TargetOf(const std::string& source) const
{
    return m_strOutDir + BaseName(source) + ".qns";
}

BOOL BOP_CJob::Save(const char* pszPath) const
{
    if (!pszPath) return FALSE;
    std::string out = "QUONJOB 1\r\n";
    char buf[64];
    snprintf(buf, sizeof buf, "STATE 0x%lX\r\nEQUIP %u\r\n", (unsigned long)m_dwState, (unsigned)m_wEquipKind);
    out += buf;
    out += "OUTDIR " + m_strOutDir + "\r\n";
    DWORD dwState = m_dwState;
    WORD wEquip = m_wEquipKind;
    for (const BOP_JobFile& f : m_files) {
        // STATE and EQUIP are written again just where a file differs from the one before it,
        // which is how Load hands them on. With states A, A, B a single extra line stands before
        // the third file.
        if (f.state != dwState) {
            snprintf(buf, sizeof buf, "STATE 0x%lX\r\n", (unsigned long)f.state);
            out += buf;
            dwState = f.state;
        }
        if (f.equip != wEquip) {
            snprintf(buf, sizeof buf, "EQUIP %u\r\n", (unsigned)f.equip);
            out += buf;
            wEquip = f.equip;
        }
        out += "FILE " + f.source + "\r\n";
    }
    int nDone = 0, nRefused = 0;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const BOP_JobFile& f = m_files[i];
        // Files that have not run get no RESULT line and do not count in DONE.
        if (f.code < 0) continue;
        // The file number counts from 1 over all files, including those without a result.
        snprintf(buf, sizeof buf, "RESULT %u %d ", (unsigned)(i + 1), f.code);
        out += buf;
        out += (f.code == 0 ? TargetOf(f.source) : std::string("-")) + "\r\n";
        (f.code == 0 ? nDone : nRefused)++;
    }
    snprintf(buf, sizeof buf, "DONE %d %d\r\n", nDone, nRefused);
    out += buf;
    // The text goes to a second file in the same folder and then takes the place of the job file,
    // so a failed write leaves the old one intact.
    std::string tmp = std::string(pszPath) + ".new";
    HANDLE h = ::CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    DWORD dw = 0;
    BOOL ok = ::WriteFile(h, out.data(), (DWORD)out.size(), &dw, nullptr) && dw == out.size();
    // The flush comes first in the expression, so it is called even after a failed write. The data
    // is on disk before the file is renamed.
    ok = ::FlushFileBuffers(h) && ok;
    ::CloseHandle(h);
    if (!ok || !::MoveFileExA(tmp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(tmp.c_str());
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------

const char* BOP_CDravosinManager::AbortText(int nCode)
{
    switch (nCode) {
    case 0: return "converted";
    case 1: return "missing file, no equipment kind, or a foreign drawing that could not be read";
    case 3: return "drawing of a newer version";
    case 5: return "not a drawing this job accepts";
    case 7: return "no equipment kind for the drawing";
    case 8: return "unsupported equipment kind";
    case 9: return "equipment switch failed";
    case 10: return "drawing or its Quon drawing locked by another";
    case BOP_ABORT_NOT_CONVERTED: return "could not be converted";
    case BOP_ABORT_NOT_WRITTEN: return "Quon drawing could not be written";
    case BOP_ABORT_SAME_TARGET: return "a drawing of the same name was written by this job";
    default: return "refused";
    }
}

// Answers the number of converted drawings, or -1 when there is no control to run them. A refused
// drawing does not end the job; its code stays in the file's entry for Save.
int BOP_CDravosinManager::RunJob(BOP_CJob& job, BCLB_CFileCtrl* pCtrl)
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    if (!pCtrl || !pMgr) return -1;
    pMgr->SetState(job.m_dwState);
    pMgr->SetEquipKind(job.m_wEquipKind);
    // The result is not needed: the call also fails when the folder is already there. It makes the
    // last folder of the path, not missing ones above it.
    if (!job.m_strOutDir.empty()) ::CreateDirectoryA(job.m_strOutDir.c_str(), nullptr);
    // The Quon drawings this job wrote: the hash of each one's path key
    // with the index of its file, in the order of the hashes. Room for
    // every file is made before the first one runs: a long job's memory
    // does not grow with the drawings it converts.
    std::vector<std::pair<unsigned long long, size_t>> written;
    written.reserve(job.m_files.size());
    auto wroteBefore = [&](const std::string& key, unsigned long long hash) {
        // Pairs are ordered by hash and then by index, so index 0 finds the first entry with this
        // hash. The path key is worked out again from the file list instead of being stored.
        auto it = std::lower_bound(written.begin(), written.end(), std::make_pair(hash, (size_t)0));
        for (; it != written.end() && it->first == hash; ++it)
            if (PathKey(job.TargetOf(job.m_files[it->second].source)) == key) return true;
        return false;
    };
    int nConverted = 0;
    for (size_t i = 0; i < job.m_files.size(); ++i) {
        BOP_JobFile& f = job.m_files[i];
        std::string target = job.TargetOf(f.source);
        std::string key = PathKey(target);
        unsigned long long hash = KeyHash(key);
        pMgr->SetCurrentFile(f.source.c_str());
        // Set for every file, since STATE and EQUIP can change within the list.
        pMgr->SetState(f.state);
        pMgr->SetEquipKind(f.equip);
        if (wroteBefore(key, hash)) {
            // a drawing of the same name from another folder: the one
            // this job wrote first stays
            f.code = BOP_ABORT_SAME_TARGET;
            pMgr->ReportAbortEnd(f.code);
        } else {
            // the writer replaces the target only by a complete new
            // drawing, and never one that another process holds
            size_t nBefore = pMgr->GetAbortEntries().size();
            int r = 1;
            try {
                r = pCtrl->OpenAndSaveAs(CString(f.source.c_str()), CString(target.c_str()));
            } catch (...) {
                // An exception counts as a failed conversion of this one file, and the job goes on
                // with the next.
                r = 1;
            }
            const std::vector<BOP_AbortEntry>& aborts = pMgr->GetAbortEntries();
            if (r == 0) {
                f.code = 0;
                // Inserting at the sorted place keeps the order that the search in wroteBefore
                // relies on. Failed files are not entered, so a later file may still use the same
                // target.
                auto pos = std::upper_bound(written.begin(), written.end(), std::make_pair(hash, i));
                written.insert(pos, std::make_pair(hash, i));
                ++nConverted;
            } else {
                // The first abort reported during this file gives its code. If none was reported,
                // the general code is used and reported here, so the refusal also shows in the
                // manager's list.
                f.code = aborts.size() > nBefore ? aborts[nBefore].code : BOP_ABORT_NOT_CONVERTED;
                if (aborts.size() == nBefore) pMgr->ReportAbortEnd(f.code);
            }
        }
        ltraceCall("BOP_CDravosinManager::RunJob", "%s,%d", f.source.c_str(), f.code);
    }
    pMgr->SetCurrentFile(nullptr);
    pMgr->SetState(0);
    return nConverted;
}

// Answers what RunJob answers, or -1 when no job file is named or it cannot be loaded.
int BOP_CDravosinManager::Run()
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    const char* pszJob = pMgr ? pMgr->GetDravosinPrm() : "";
    ltraceCall("BOP_CDravosinManager::Run", "%s", pszJob);
    CWnd* pMain = AfxGetMainWnd();
    BOP_CJob job;
    int n = -1;
    if (pszJob[0] && job.Load(pszJob)) {
        n = RunJob(job, BCLB_CFileCtrl::Current());
        // A job that did not start leaves its file as it was.
        if (n >= 0) job.Save(pszJob);
    }
    if (pMgr) pMgr->SetState(0);
    if (pMain && pMain->GetSafeHwnd()) {
        pMain->EnableWindow(TRUE);
        // Posted, not sent, so the window closes after this function has returned. A job that ran
        // closes the program even when it converted nothing; with -1 the window stays open and
        // usable.
        if (n >= 0) pMain->PostMessage(WM_CLOSE, 0, 0);
    }
    return n;
}
