// CVelkPrintCtrl: construction with the standard paper table, the slots of
// the system object, destruction.
#include "VelkPrintCtrl.h"
#include <cstring>
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

CVelkPrintCtrl::CVelkPrintCtrl()
{
    CVelkPrintAccess* pAccess = nullptr;
    try {
        pAccess = new CVelkPrintAccess;
    } catch (...) {
        pAccess = nullptr;
    }
    BGB_sCSys.m_pPrintAccess = pAccess;
    m_printerPapers.reserve(1024);
    InitPaperTable();
    m_strDefaultPrinter.Empty();
}

CVelkPrintCtrl::~CVelkPrintCtrl()
{
    m_printerPapers.clear();
    m_printerPapers.shrink_to_fit();
    CVelkPrintAccess* pAccess = static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
    BGB_sCSys.m_pPrintAccess = nullptr;
    delete pAccess;
}

void CVelkPrintCtrl::InitPaperTable()
{
    memset(m_papers, 0, sizeof m_papers);
    static const struct {
        const char* name;
        int w, h;
        WORD code;
    } s_std[PAPER_COUNT] = {
        {"A0", 8410, 11890, 0}, {"A1", 5940, 8410, 0}, {"A2", 4200, 5940, 66}, {"A3", 2970, 4200, 8},
        {"A4", 2100, 2970, 9},  {"B3", 3640, 5150, 0}, {"B4", 2570, 3640, 12}, {"B5", 1820, 2570, 13},
        {"", 0, 0, 0},          {"", 0, 0, 0},         {"AUTO", -1, -1, 0},    {"B1", 7280, 10300, 0},
        {"B2", 5150, 7280, 0},
    };
    for (int i = 0; i < PAPER_COUNT; ++i) {
        tagPaperInfo& p = m_papers[i].std;
        strncpy(p.szName, s_std[i].name, sizeof p.szName - 1);
        p.nWidth = s_std[i].w;
        p.nHeight = s_std[i].h;
        p.wPaperCode = s_std[i].code;
    }
    m_papers[PAPER_AUTO].printer = m_papers[PAPER_AUTO].std;
}

void CVelkPrintCtrl::DrawPreview(WORD wZid)
{
    // the preview figures belong to the paper preview of the printing
    ltraceCall("CVelkPrintCtrl::DrawPreview", "%u", (unsigned)wZid);
}

void CVelkPrintCtrl::ErasePreview(WORD wZid)
{
    ltraceCall("CVelkPrintCtrl::ErasePreview", "%u", (unsigned)wZid);
}
