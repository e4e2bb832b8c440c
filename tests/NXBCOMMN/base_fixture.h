// Common set-up of the base-service tests: a clean registry of
// procedures, the trace on, no person to answer boxes.
#pragma once
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBCOMMN/bmsg.h"

class BaseServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        binitReset();
        bgbClearAllRegFuncs();
        bmsgClear();
        BOP_CManager::Instance()->Reset();
        BGB_sCSys.m_dwOpenMode = 0;
        BGB_sCSys.m_nBatchMode = 0;
    }
    void TearDown() override
    {
        WORD ids[256];
        int n = bgbGetZumIds(ids, 256);
        for (int i = 0; i < n && i < 256; ++i)
            binitZumExit(ids[i], 0);
        binitReset();
        bgbClearAllRegFuncs();
        lscriptClear();
    }
};

// The base services on a registry key of the test's own (named after the
// test and the process), removed before and after each test; the
// program's key is put back afterwards.
class BaseServicesOwnRegistry : public BaseServices {
protected:
    explicit BaseServicesOwnRegistry(const char* name) : m_name(name) {}
    void SetUp() override
    {
        BaseServices::SetUp();
        strcpy(saved, BGB_sCSys.m_szRegRoot);
        sprintf(root, "Software\\VQTest\\%s_%lu", m_name, GetCurrentProcessId());
        strcpy(BGB_sCSys.m_szRegRoot, root);
        RegDeleteTreeA(HKEY_CURRENT_USER, root);
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, root);
        strcpy(BGB_sCSys.m_szRegRoot, saved);
        BaseServices::TearDown();
    }
    char saved[MAX_PATH];
    char root[MAX_PATH];

private:
    const char* m_name;
};
