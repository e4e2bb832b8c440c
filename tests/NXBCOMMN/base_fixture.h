// Common set-up of the base-service tests: a clean registry of
// procedures, the trace on, no person to answer boxes.
#pragma once
#include <gtest/gtest.h>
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
