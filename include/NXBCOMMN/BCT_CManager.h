// Template manager of the base libraries.
//
// Instance() answers the one manager. Init() reads the template settings
// of the current equipment (section "Template" of the common values:
// "Option" and "Value", both decimal texts; missing ones give 0) and
// answers TRUE. The save path is the one OnOpenDocument last took, or
// empty. OnOpenDocument(wParam, lParam) takes lParam as a path text (NULL
// empties the path) and answers 1 when it took a path, 0 otherwise.
#pragma once
#include <windows.h>
#include <string>
#include "bapi.h"

class CString;

class NXBCOMMN_API BCT_CManager {
public:
    static BCT_CManager* Instance();

    BOOL Init();
    BOOL IsInitialized() const { return m_bInit; }
    LRESULT OnOpenDocument(WPARAM wParam, LPARAM lParam);
    CString GetSaveFilePath() const;
    void SetSaveFilePath(const char* path) { m_strSavePath = path ? path : ""; }
    DWORD GetOption() const { return m_dwOption; }
    DWORD GetOptionValue() const { return m_dwValue; }
    void SetOption(DWORD option, DWORD value) { m_dwOption = option; m_dwValue = value; }

private:
    BCT_CManager();
    BOOL m_bInit;
    DWORD m_dwOption;
    DWORD m_dwValue;
    std::string m_strSavePath;
};
