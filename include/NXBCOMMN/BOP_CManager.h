// Operation manager of the base libraries (conversion jobs).
//
// BOP_CManager::Instance() answers the manager of the process. A higher
// library may install its own derived manager with SetInstance (it then
// owns it); until one does, the manager is the library's own standing one.
//
// State: job mode (on once SetDravosinPrm got a non-empty job parameter,
// or SetJobMode), the state word (0x10000 job running, 0x400, 0x800,
// 0x200, 0x1000), and an equipment kind for foreign files. The result of
// a job is kept in memory: ReportAbortEnd(code) adds one entry (the file
// set with SetCurrentFile, and the code); writing it out is the job
// runner's business.
//
// Four virtual functions have their default bodies in the program (each
// answers false): SetSupplyCoeff, SetLineFontNotDecompose,
// WriteConverterData and GetLineFontProperty. They are pure here; the
// program defines the bodies and, compiled with BOP_DEFAULTS_EXPORT,
// exports them. The standing manager of the library overrides them with
// the same answers.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"

class CString;
class BGB_CZum;

#ifdef BOP_DEFAULTS_EXPORT
#  define BOP_DEFAULT_API __declspec(dllexport)
#else
#  define BOP_DEFAULT_API
#endif

struct BOP_AbortEntry {
    std::string file;
    int code;
};

class NXBCOMMN_API BOP_CManager {
public:
    static BOP_CManager* Instance();
    static void SetInstance(BOP_CManager* manager);

    BOP_CManager();
    virtual ~BOP_CManager();

    virtual BOP_DEFAULT_API bool SetSupplyCoeff(int coeff) = 0;
    virtual BOP_DEFAULT_API bool SetLineFontNotDecompose(std::vector<int>& lineTypes) = 0;
    virtual BOP_DEFAULT_API bool WriteConverterData(void* sheets, const char* fileName, void* file,
                                                    void* nodes) = 0;
    virtual BOP_DEFAULT_API bool GetLineFontProperty(int lineType, CString& text) = 0;

    // The per-file check of a job on a drawing just read or imported:
    // false refuses the file (the standing manager accepts every drawing).
    virtual bool IsAcceptableZum(BGB_CZum* zum);

    bool IsJobMode() const { return m_bJobMode; }
    void SetJobMode(bool on) { m_bJobMode = on; }
    DWORD GetState() const { return m_dwState; }
    void SetState(DWORD state) { m_dwState = state; }
    WORD GetEquipKind() const { return m_wEquipKind; }
    void SetEquipKind(WORD kind) { m_wEquipKind = kind; }

    // The job parameter of the command line; a non-empty one turns job
    // mode on. Recorded as "BOP_CManager::SetDravosinPrm(text)".
    void SetDravosinPrm(const char* prm);
    const char* GetDravosinPrm() const { return m_strPrm.c_str(); }

    void SetCurrentFile(const char* path) { m_strCurFile = path ? path : ""; }
    const char* GetCurrentFile() const { return m_strCurFile.c_str(); }
    // Records code for the current file; "BOP_CManager::ReportAbortEnd(code)".
    void ReportAbortEnd(int code);
    const std::vector<BOP_AbortEntry>& GetAbortEntries() const { return m_aborts; }
    int GetLastAbortCode() const { return m_aborts.empty() ? 0 : m_aborts.back().code; }
    void ClearResult() { m_aborts.clear(); }

    // The program ends: "BOP_CManager::ExitOpenVelk()".
    void ExitOpenVelk();
    bool IsExited() const { return m_bExited; }

    // Splits a DDE execute text "name part1 part2 ..." (blanks separate;
    // a part in double quotes may hold blanks; a leading "[" and trailing
    // "]" are dropped). False for an empty name or an open quote.
    bool DisAssembleDdeCmd(const CString& text, CString& name, std::vector<CString>& parts);

    // Back to the state after construction (tests).
    void Reset();

private:
    bool m_bJobMode;
    DWORD m_dwState;
    WORD m_wEquipKind;
    bool m_bExited;
    std::string m_strPrm;
    std::string m_strCurFile;
    std::vector<BOP_AbortEntry> m_aborts;
};
