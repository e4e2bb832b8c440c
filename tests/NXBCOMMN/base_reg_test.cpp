// Registry helpers on a key of this test's own.
#include <string>
#include "base_fixture.h"
#include "afx/afxstr.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/bflsysm.h"

namespace {
class Registry : public BaseServicesOwnRegistry {
protected:
    Registry() : BaseServicesOwnRegistry("base_reg") {}
    void PutRaw(const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(root) + "\\General").c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegSetValueExA(k, name, 0, type, (const BYTE*)data, size);
        RegCloseKey(k);
    }
};
}  // namespace

TEST_F(Registry, CommonValueRoundTripsUnderTheProgramsKey)
{
    EXPECT_STREQ(saved, "Software\\BRENORG\\VtoQCv\\1.10");
    CString v("unchanged");
    EXPECT_FALSE(bcmnregGetComnInfo(&v, "General", "Start Up Application"));
    EXPECT_FALSE(bcmnregSetComnInfo("5", "General", "Start Up Application", 0, 0));   // no key, no create
    ASSERT_TRUE(bcmnregSetComnInfo("5", "General", "Start Up Application", 1, 0));
    ASSERT_TRUE(bcmnregGetComnInfo(&v, "General", "Start Up Application"));
    EXPECT_STREQ((LPCSTR)v, "5");
    ASSERT_TRUE(bcmnregSetComnInfo("設備", "General", "Start Up Application", 1, 1));
    ASSERT_TRUE(bcmnregGetComnInfo(&v, "General", "Start Up Application"));
    EXPECT_STREQ((LPCSTR)v, "設備");
    EXPECT_GE(ltraceFind("bcmnregSetComnInfo(5,General,Start Up Application,1,0)"), 0);
}

TEST_F(Registry, MalformedValuesAreNotFound)
{
    DWORD dw = 5;
    PutRaw("Dword", REG_DWORD, &dw, sizeof(dw));
    std::string big(BCMNREG_MAX_TEXT + 10, 'x');
    PutRaw("Long", REG_SZ, big.c_str(), (DWORD)big.size() + 1);
    PutRaw("NoNul", REG_SZ, "abc", 3);   // stored without its NUL
    CString v("keep");
    EXPECT_FALSE(bcmnregGetComnInfo(&v, "General", "Dword"));
    EXPECT_FALSE(bcmnregGetComnInfo(&v, "General", "Long"));
    EXPECT_STREQ((LPCSTR)v, "keep");
    ASSERT_TRUE(bcmnregGetComnInfo(&v, "General", "NoNul"));
    EXPECT_STREQ((LPCSTR)v, "abc");
    EXPECT_FALSE(bcmnregSetComnInfo(big.c_str(), "General", "Long2", 1, 0));
}

TEST_F(Registry, EquipmentKeysOpenSetAndClose)
{
    EXPECT_EQ(bcmnregOpenEquipmentKey(5), nullptr);
    ASSERT_TRUE(bcmnregCreateEquipmentKey(5));
    HKEY k = bcmnregOpenEquipmentKey(5);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(bcmnregSetSZ("x", "CMF Name", k));
    EXPECT_TRUE(bcmnregCloseKey(k, 1));
    HKEY k2 = bcmnregOpenKeyEx("Equipment\\Aircon", nullptr);
    ASSERT_NE(k2, nullptr);
    CString v;
    ASSERT_TRUE(bcmnregGetSZ(&v, "CMF Name", k2));
    EXPECT_STREQ((LPCSTR)v, "x");
    bcmnregCloseKey(k2, 0);
    EXPECT_EQ(bcmnregOpenKeyEx("Equipment\\Nothing", nullptr), nullptr);
    lscriptPush("bcmnregOpenEquipmentKey", 0);   // a test can make the open fail
    EXPECT_EQ(bcmnregOpenEquipmentKey(5), nullptr);
}

TEST_F(Registry, RestoreStepMakesTheKeyAndCanBeScripted)
{
    EXPECT_EQ(bflsysmRestore("", "2.00", nullptr, 0), 0);
    EXPECT_EQ(bcmnregOpenKeyEx("Equipment\\Aircon", nullptr), nullptr);
    EXPECT_EQ(bflsysmRestore("Equipment\\Aircon", "2.00", nullptr, 0), 1);
    HKEY k = bcmnregOpenKeyEx("Equipment\\Aircon", nullptr);
    EXPECT_NE(k, nullptr);
    bcmnregCloseKey(k, 0);
    lscriptPush("bflsysmRestore", 0);
    EXPECT_EQ(bflsysmRestore("Equipment\\Aircon", "2.00", nullptr, 0), 0);
    EXPECT_GE(ltraceFind("bflsysmRestore(Equipment\\Aircon,2.00,0)"), 0);
}
