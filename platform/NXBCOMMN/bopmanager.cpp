// Operation manager: job mode, state, job result in memory.
#include <windows.h>
#include <string>
#include <vector>
#include "afx/afxstr.h"
#include "BRENORST/ltrace.h"
#include "cp932.h"
#include "NXBCOMMN/BOP_CManager.h"

namespace {

// The library's standing manager: the four functions whose defaults the
// program holds answer false here as well.
class BOP_CStandingManager : public BOP_CManager {
public:
    bool SetSupplyCoeff(int) override { return false; }
    bool SetLineFontNotDecompose(std::vector<int>&) override { return false; }
    bool WriteConverterData(void*, const char*, void*, void*) override { return false; }
    bool GetLineFontProperty(int, CString&) override { return false; }
};

// Not owned: SetInstance stores the bare pointer and nothing here deletes it. Null means that
// Instance falls back to the standing manager.
BOP_CManager* s_installed = nullptr;

}  // namespace

BOP_CManager* BOP_CManager::Instance()
{
    // Built on the first call and kept until the program ends, so callers get a usable manager
    // even when none was installed.
    static BOP_CStandingManager standing;
    return s_installed ? s_installed : &standing;
}

void BOP_CManager::SetInstance(BOP_CManager* manager)
{
    // Passing null brings the standing manager back. The caller must keep an installed manager
    // alive for as long as it is installed.
    s_installed = manager;
}

BOP_CManager::BOP_CManager() { Reset(); }

BOP_CManager::~BOP_CManager()
{
    // A manager destroyed while installed takes itself out, or Instance would go on handing out a
    // dangling pointer. If another manager is installed by then, it stays.
    if (s_installed == this)
        s_installed = nullptr;
}

void BOP_CManager::Reset()
{
    m_bJobMode = false;
    m_dwState = 0;
    m_wEquipKind = 0;
    m_bExited = false;
    m_strPrm.clear();
    m_strCurFile.clear();
    m_aborts.clear();
}

void BOP_CManager::SetDravosinPrm(const char* prm)
{
    ltraceCall("BOP_CManager::SetDravosinPrm", "%s", prm ? prm : "");
    m_strPrm = prm ? prm : "";
    // An empty or null prm replaces the stored string but leaves job mode and state as they were;
    // Reset is what clears them.
    if (!m_strPrm.empty()) {
        m_bJobMode = true;
        // a job waits to run
        m_dwState = 0x10000;
    }
}

void BOP_CManager::ReportAbortEnd(int code)
{
    ltraceCall("BOP_CManager::ReportAbortEnd", "%d", code);
    // The code is paired with the file that is current at this moment, so m_strCurFile has to be
    // up to date before an abort is reported.
    m_aborts.push_back({m_strCurFile, code});
}

bool BOP_CManager::IsAcceptableZum(BGB_CZum*)
{
    return true;
}

void BOP_CManager::ExitOpenVelk()
{
    ltraceCall("BOP_CManager::ExitOpenVelk");
    m_bExited = true;
}

// Splits a command into words at blanks, with quotes holding a word together: [open "a b.dat" 3]
// gives the name open and the parts a b.dat and 3. Both outputs are emptied first and filled only
// at the end, so they are empty whenever the result is false.
bool BOP_CManager::DisAssembleDdeCmd(const CString& text, CString& name, std::vector<CString>& parts)
{
    name.Empty();
    parts.clear();
    std::string s = (LPCSTR)text;
    // Drop a bracketed form "[...]".
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    if (b == std::string::npos)
        return false;
    s = s.substr(b, e - b + 1);
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']')
        s = s.substr(1, s.size() - 2);
    std::vector<std::string> words;
    std::string cur;
    // have records that a word has begun even if it has no characters yet. That way "" yields an
    // empty part, while a run of several blanks yields none.
    bool inQuote = false, have = false;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = (unsigned char)s[i];
        // A double-byte character is copied as a pair, so its second byte is never tested as a
        // quote or blank.
        if (Cp932CharLen(s.data(), i, s.size()) == 2) {
            cur += s[i];
            cur += s[i + 1];
            ++i;
            have = true;
            continue;
        }
        if (c == '"') {
            inQuote = !inQuote;
            have = true;
            continue;
        }
        if (!inQuote && (c == ' ' || c == '\t')) {
            if (have)
                words.push_back(cur);
            cur.clear();
            have = false;
            continue;
        }
        cur += (char)c;
        have = true;
    }
    if (inQuote)
        return false;
    if (have)
        words.push_back(cur);
    // Parts may be empty but the name may not: [] and a command that starts with "" are both
    // refused.
    if (words.empty() || words[0].empty())
        return false;
    name = words[0].c_str();
    for (size_t i = 1; i < words.size(); ++i)
        parts.push_back(CString(words[i].c_str()));
    return true;
}
