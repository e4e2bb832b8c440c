// Shared set-up of the equipment tests: a registry root of their own, the
// folder texts, the trace, a clean init registry, and the drawing rules in
// force: the initial-value file shipped in the program folder of the
// equipment (as the system start sets it).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "AGB/AGB_CSys.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/binit.h"

#define EQ_TEST_ROOT_BASE "Software\\VQTest\\h7equipment"

class EqTest : public ::testing::Test {
public:
    void SetUp() override
    {
        std::snprintf(m_root, sizeof(m_root), EQ_TEST_ROOT_BASE "\\k%d_%lu", EQUIP_KIND,
                      GetCurrentProcessId());
        std::strcpy(m_savedRoot, BGB_sCSys.m_szRegRoot);
        std::strcpy(BGB_sCSys.m_szRegRoot, m_root);
        m_savedKind = BGB_sCSys.m_wEquipKind;
        BGB_sCSys.m_wEquipKind = EQUIP_KIND;
        lscriptClear();
        ltraceClear();
        ltraceEnable(TRUE);
        binitReset();
        m_savedRulePath = AGB_sCSys.m_strHyojunPath;
        m_savedUserRulePath = AGB_sCSys.m_strUserHyojunPath;
        m_savedRuleMode = AGB_sCSys.m_nHyojunMode;
        UseShippedRules();
    }
    // The rules in force are the initial-value file of the program folder
    // of the equipment.
    void UseShippedRules()
    {
        CString equip;
        BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&equip);
        AGB_sCSys.m_strHyojunPath = equip + "HYOJUNCH.NXS";
        AGB_sCSys.m_strUserHyojunPath.Empty();
        AGB_sCSys.m_nHyojunMode = 0;
    }
    void TearDown() override
    {
        AGB_sCSys.m_strHyojunPath = m_savedRulePath;
        AGB_sCSys.m_strUserHyojunPath = m_savedUserRulePath;
        AGB_sCSys.m_nHyojunMode = m_savedRuleMode;
        ltraceEnable(FALSE);
        lscriptClear();
        RegDeleteTreeA(HKEY_CURRENT_USER, m_root);
        std::strcpy(BGB_sCSys.m_szRegRoot, m_savedRoot);
        BGB_sCSys.m_wEquipKind = m_savedKind;
    }
    // Makes root\Equipment\<name of the build's kind>.
    void MakeEquipmentKey()
    {
        std::string k = std::string(m_root) + "\\Equipment\\" + bcmnregGetEquipmentKeyName(EQUIP_KIND);
        HKEY h = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, k.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &h, nullptr));
        RegCloseKey(h);
    }
    // A registered drawing of the base libraries.
    BGB_CZum* NewDrawing(WORD* zid)
    {
        BGB_CZum* z = bgbZumNew();
        *zid = bgbRegistZum(z);
        return z;
    }
    void DeleteDrawing(BGB_CZum* z, WORD zid)
    {
        bgbUnregistZum(zid);
        bgbZumDelete(z);
    }
    char m_root[MAX_PATH];
    char m_savedRoot[MAX_PATH];
    WORD m_savedKind;
    CString m_savedRulePath;
    CString m_savedUserRulePath;
    int m_savedRuleMode;
};
