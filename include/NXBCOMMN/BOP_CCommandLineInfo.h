// Command-line class of the base libraries: the framework's command-line
// information with the job parameter.
//
// The job parameter is given as the flag "/Dravosin" (any case; "-" works
// too) followed by its text as the next argument, or in one argument as
// "/Dravosin:text" or "/Dravosin=text". Every other argument goes to the
// framework's parsing. SetDravosinPrm hands the text to the operation
// manager (BOP_CManager::SetDravosinPrm), which turns job mode on.
// The class is defined here whole, so only its users need the framework's
// window layer.
#pragma once
#include <windows.h>
#include <string.h>
#include "afx/afxwin.h"
#include "NXBCOMMN/BOP_CManager.h"

class BOP_CCommandLineInfo : public CCommandLineInfo {
public:
    BOP_CCommandLineInfo() : m_bDravosin(false), m_bExpectPrm(false) {}
    ~BOP_CCommandLineInfo() override {}

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override
    {
        if (m_bExpectPrm && !bFlag) {
            m_bExpectPrm = false;
            m_strDravosinPrm = pszParam;
            return;
        }
        m_bExpectPrm = false;
        if (bFlag && pszParam && _strnicmp(pszParam, "Dravosin", 8) == 0 &&
            (pszParam[8] == 0 || pszParam[8] == ':' || pszParam[8] == '=')) {
            m_bDravosin = true;
            if (pszParam[8] == 0)
                m_bExpectPrm = !bLast;
            else
                m_strDravosinPrm = pszParam + 9;
            return;
        }
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }

    void SetDravosinPrm() { BOP_CManager::Instance()->SetDravosinPrm(m_strDravosinPrm); }
    bool IsDravosin() const { return m_bDravosin; }
    const CString& GetDravosinPrm() const { return m_strDravosinPrm; }

    bool m_bDravosin;
    CString m_strDravosinPrm;

private:
    bool m_bExpectPrm;
};
