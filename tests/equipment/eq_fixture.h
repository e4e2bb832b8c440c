// Shared set-up of the equipment tests: a registry root of their own, the
// folder texts, the trace, and a clean init registry.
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
    }
    void TearDown() override
    {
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
};
