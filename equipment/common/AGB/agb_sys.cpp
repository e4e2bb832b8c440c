// The equipment settings object: creation, end, drawing and window records
// and the start and end procedures.
#include "AGB/AGB_CSys.h"
#include "AGB/agbBaseIf.h"
#include "AGB/agb_rec.h"
#include "BRENORST/lsys.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/bgbNotify.h"
#include <cstring>
#include <memory>

static LDE_CSourceInfo s_srcInfo(__FILE__);

AGB_CSys AGB_sCSys;
AGB_CSys* AGB_psCSys = &AGB_sCSys;

namespace {

// Failed lookups leave this last error and a debug mark in the trace.
void LookupFailed(const char* what, unsigned v)
{
    SetLastError(BGB_ERR_NOT_FOUND);
    ltraceCall("agbDebugError", "%s %u", what, v);
}

// Deletes the last element until none is left (or the array fails).
void EmptyArray(B_CAEAR<double>& a)
{
    while (a.GetSize() > 0)
        if (!a.Delete((UINT)-1))
            break;
}

// The arrays of the four size lists that the system end empties (first,
// second): the air-conditioning build empties the first three lists; the
// sanitary build the first two, the first array of the third and the
// fourth.
#ifdef EQUIP_SANITARY
const bool kEmptiedAtEnd[4][2] = {{true, true}, {true, true}, {true, false}, {true, true}};
#else
const bool kEmptiedAtEnd[4][2] = {{true, true}, {true, true}, {true, true}, {false, false}};
#endif

struct HiroiSource {
    const char* file;
    int commonFolder;  // 0 program folder, 1 common-data folder
    const char* section;
    int member;        // index of the member table that receives it
};

// Fill order of the entry tables and the member each one goes to.
const HiroiSource kHiroi[14] = {
    {"HTaiatuT.nxs", 0, "名称変換", 0},
    {"HTaiatuT.nxs", 0, "制気口", 1},
    {"HTaiatuT.nxs", 0, "制気口種類", 2},
    {"HTaiatuT.nxs", 0, "インサート", 3},
    {"HTaiatuT.nxs", 0, "インサート種類", 4},
    {"Kigu_A.nxs", 1, "分類名称変換StemV4.0", 5},
    {"Kigu_A_All.nxs", 0, "分類名称変換StemV4.0", 9},
    {"Kigu_A.nxs", 1, "分類名称変換StemV5.0", 6},
    {"Kigu_A_All.nxs", 0, "分類名称変換StemV5.0", 10},
    {"Kigu_S.nxs", 1, "分類名称変換StemV4.0", 7},
    {"Kigu_S_All.nxs", 0, "分類名称変換StemV4.0", 11},
    {"Kigu_S.nxs", 1, "分類名称変換StemV5.0", 8},
    {"Kigu_S_All.nxs", 0, "分類名称変換StemV5.0", 12},
    {"NoHiroi.nxs", 0, "拾い対象外部品", 13},
};

} // namespace

// --- per-drawing records --------------------------------------------------

AGB_CZum::AGB_CZum(WORD zid) : m_wZid(zid), m_nConverted(0), m_wLayer(0) {}

AGB_CZum::~AGB_CZum()
{
    for (INT_PTR i = 0; i < m_wins.GetSize(); ++i)
        delete (AGB_CWin*)m_wins[i];
}

AGB_CWin* AGB_CZum::WidToPtr(WORD wid) const
{
    if (wid != 0 && wid < m_wins.GetSize() && m_wins[wid])
        return (AGB_CWin*)m_wins[wid];
    LookupFailed("WidToPtr", wid);
    return nullptr;
}

WORD AGB_CZum::WinCreate(WORD wid)
{
    if (wid == 0)
        return 0;
    if (wid < m_wins.GetSize())
        delete (AGB_CWin*)m_wins[wid];
    m_wins.SetAtGrow(wid, new AGB_CWin(wid));
    return wid;
}

int AGB_CZum::WinDestroy(WORD wid)
{
    if (wid != 0 && wid < m_wins.GetSize()) {
        delete (AGB_CWin*)m_wins[wid];
        m_wins[wid] = nullptr;
    }
    return 1;
}

double AGB_CZum::GetUpperLevel() const { return agbBase::UpperLevel(bgbZidToPtr(m_wZid)); }
void AGB_CZum::SetUpperLevel(double v)
{
    if (BGB_CZum* z = bgbZidToPtr(m_wZid))
        agbBase::SetUpperLevel(z, v);
}
double AGB_CZum::GetCeilLevel() const { return agbBase::CeilLevel(bgbZidToPtr(m_wZid)); }
void AGB_CZum::SetCeilLevel(double v)
{
    if (BGB_CZum* z = bgbZidToPtr(m_wZid))
        agbBase::SetCeilLevel(z, v);
}
int AGB_CZum::GetKaidakaPriority() const { return agbBase::KaidakaPriority(bgbZidToPtr(m_wZid)); }
void AGB_CZum::SetKaidakaPriority(int v)
{
    if (BGB_CZum* z = bgbZidToPtr(m_wZid))
        agbBase::SetKaidakaPriority(z, v);
}

void AGB_CZum::SetCurrentLayer(WORD n)
{
    m_wLayer = (WORD)((m_wLayer & 0x8000) | (n & 0x7FFF));
    n &= 0x7FFF;
    if (n == 0)
        return;
    BGB_CZum* z = bgbZidToPtr(m_wZid);
    if (!z)
        return;
    z->SetCurrentLayer(n);
    z->MarkChanged();
    if (BGB_sCSys.m_wCurZid == m_wZid)
        z->SetActiveLayer(n);
    bgbMsgNotify(0x405, m_wZid, 0);
}

// --- the settings object --------------------------------------------------

tagAGB_List::tagAGB_List()
{
    static const int kInit[25] = {12, 3, 13, 12, 5, 3, 8, 12, 3, 13, 12, 5, 3,
                                  8, 12, 3, 13, 12, 5, 3, 8, 16, 3, 10, 16};
    std::memcpy(value, kInit, sizeof(value));
}

AGB_CSys::AGB_CSys()
    : m_nCreated(0), m_nHyojunMode(0), m_nOuter(0), m_dwNoEquipBlock(0), m_pHeld(nullptr),
      m_dwHeldOwned(0), m_nHiroiInt(0)
{
    m_dwOuter[0] = m_dwOuter[1] = 0;
    std::memset(m_cmdUsage, 0, sizeof(m_cmdUsage));
    m_impSet[0] = m_impSet[1] = 0;
    std::memset(&m_aisome, 0, sizeof(m_aisome));
    m_sysGbl.init = 1;
}

AGB_CSys::~AGB_CSys()
{
    for (INT_PTR i = 0; i < m_drawings.GetSize(); ++i)
        delete (AGB_CZum*)m_drawings[i];
}

int AGB_CSys::Create()
{
    m_nCreated = 1;
    m_version = BGB_sCSys.m_version;

    BGB_sCSys.m_product.nFlag = 1;
    std::strcpy(BGB_sCSys.m_product.szName, "VelkCnv");
    BGB_sCSys.m_product.wNum[0] = 2;
    BGB_sCSys.m_product.wNum[1] = 0;
    BGB_sCSys.m_product.wNum[2] = 5883;

    HKEY key = bcmnregOpenEquipmentKey(EQUIP_KIND);
    if (!key)
        return 0;

    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&m_strProgramDir);
    BGB_sCSys.GetDir_CommonData_CurrentEquip(&m_strCommonDir);
    m_strHyojunPath = m_strProgramDir + "HYOJUNCH.NXS";
    m_strUserHyojunPath.Empty();
    m_nHyojunMode = 0;
    m_strHiroiMaster = ACD_HTxtDB::GetMasterFilePath();
    m_nHiroiInt = 0;
    m_suply.sekkeiMode = 0;

    LoadSuplyData("", 0);
#ifndef EQUIP_SANITARY
    LoadSuplyDataReibai("");
#endif
    LoadOmitData("");
    LoadListData("");
    LoadListData2("");
    LoadAisomeData("");
    ZGB_sCSys.m_nInit = 1;
    LoadDmpHdlSizeData(1, "");
    LoadDmpHdlSizeData(2, "");
    LoadImpSetData("");

    if (GetHiroiOption()) {
        for (const HiroiSource& h : kHiroi) {
            AGB_HiroiEntryTable& t = m_hiroi[h.member];
            CString path = (h.commonFolder ? m_strCommonDir : m_strProgramDir) + "Hiroi\\" + h.file;
            t.SetFileName(path);
            t.SetSectionName(h.section);
            t.ReadTable();
        }
    }

    bcmnregCloseKey(key, 1);
    return 1;
}

int AGB_CSys::Destroy()
{
    if (m_dwHeldOwned == 1) {
        if (m_pHeld)
            m_pHeld->Release();
        m_pHeld = nullptr;
        m_dwOuter[1] = 0;
        m_dwHeldOwned = 0;
    }
    if (m_nCreated) {
        for (int i = 0; i < 4; ++i) {
            if (kEmptiedAtEnd[i][0])
                EmptyArray(m_sizeList[i].sizes1);
            if (kEmptiedAtEnd[i][1])
                EmptyArray(m_sizeList[i].sizes2);
        }
        for (INT_PTR i = 0; i < m_libraries.GetSize(); ++i)
            if (m_libraries[i])
                FreeLibrary(m_libraries[i]);
        m_libraries.RemoveAll();
    }
    return 1;
}

AGB_CZum* AGB_CSys::ZidToPtr(WORD zid) const
{
    if (zid != 0 && zid < m_drawings.GetSize() && m_drawings[zid])
        return (AGB_CZum*)m_drawings[zid];
    LookupFailed("ZidToPtr", zid);
    return nullptr;
}

AGB_CZum* AGB_CSys::ZidToPtr(BGB_CZum* zum) const
{
    if (!zum)
        lsysThrowStandard(__LINE__, __FILE__);
    return ZidToPtr(zum->GetId());
}

ZGB_CZum* AGB_CSys::ZidToZZumPtr(WORD zid) const
{
    if (zid == 0 || zid >= m_drawings.GetSize() || !m_drawings[zid])
        return nullptr;
    return ZGB_sCSys.ZidToPtr(zid);
}

int AGB_CSys::HyojunSet(AGB_CZum* rec)
{
    if (!rec)
        return 0;
    std::unique_ptr<ZGB_CShoki> rules(new ZGB_CShoki(rec->m_shoki));
    if (!aflGetCurHyojunData(rules.get()))
        return 0;
    rec->m_shoki.CopyRules(*rules);
    return 1;
}

void AGB_CSys::SetSekkeiMode(BYTE m)
{
    m_suply.sekkeiMode = m;
    agbMsgNotify(EQ_NOTIFY_SEKKEI, 0, 0);
}

#ifndef EQUIP_SANITARY
namespace {
int CompareSize(const void* a, const void* b)
{
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Position of v in the ascending array; inserted in order when absent
// (-2 when the array cannot take it).
int FindOrInsertSorted(B_CAEAR<double>& a, double v)
{
    if (!a.Create(8, 8, CompareSize))
        return -2;
    UINT at = 0;
    if (a.Find(&v, &at))
        return (int)at;
    return a.InsSort(&v, CompareSize);
}
}
#endif

// The sizes of the default supply text; the air-conditioning build also
// reloads the refrigerant default and keeps its first pipe and refrigerant
// sizes in the sorted arrays of the first size list. The sanitary build
// has neither.
int AGB_CSys::ResetSuplySize()
{
#ifdef EQUIP_SANITARY
    LoadSuplyData("", 1);
#else
    LoadSuplyDataReibai("");
    LoadSuplyData("", 1);
    m_sizeList[0].index1 = FindOrInsertSorted(m_sizeList[0].sizes1, m_suply.size77_84[0]);
    m_sizeList[0].index2 = FindOrInsertSorted(m_sizeList[0].sizes2, m_suply.reibai2_3[0]);
#endif
    return 0;
}

// --- start and end procedures --------------------------------------------

int agblSysInit(WORD, WORD)
{
    agbBase::SetFigName("部材", 0x500);
    agbBase::SetFigName("部材", 0x600);
    agbBase::SetFigName("接続口", 0x540);
    agbBase::SetFigName("機番", 0x550);
    agbBase::SetFigName("機番", 0x650);

    BGB_sCSys.SetZumReadProc(EQUIP_KIND, agblReadZum);
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, agblWriteZum);
    BGB_sCSys.SetZumSabunProc(EQUIP_KIND, agblSabunZum);
    agbSeqInstallOldConv();

    bgbNotifyReg(agblSysConnectZumStart, 0x444);
    bgbNotifyReg(agblSysConnectZumStart, 0x445);

    return AGB_sCSys.Create();
}

int agblSysExit(WORD, WORD)
{
    return AGB_sCSys.Destroy();
}

int agblZumInit(WORD zid, WORD)
{
    if (!AGB_sCSys.ZumCreate(zid))
        return 0;
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
    rec->m_shoki.SetSysGbl(&AGB_sCSys.m_sysGbl);
    rec->m_shoki.SetSuply(&AGB_sCSys.m_suply);
    if (BGB_CZum* z = bgbZidToPtr(zid))
        agbBase::SetEquipSettings(z, EQUIP_KIND, &rec->m_shoki);
    ACD_HTxtDB::MakeTempDB(zid);
    return 1;
}

int agblZumExit(WORD zid, WORD)
{
    AGB_sCSys.ZumDestroy(zid);
    if (BGB_CZum* z = bgbZidToPtr(zid))
        agbBase::SetEquipSettings(z, EQUIP_KIND, nullptr);
    ACD_HTxtDB::DelTempDB(zid);
    return 1;
}

int agblWinInit(WORD, WORD)
{
    return 1;
}

int agblWinExit(WORD, WORD)
{
    return 1;
}

void agblSysConnectZumStart(DWORD, WORD zid, WORD)
{
    BGB_CZum* z = bgbZidToPtr(zid);
    if (!z || agbBase::PlanKind(z) != 2)
        return;
    WORD src = agbBase::DanmenSourceZid(z);
    if (!src)
        return;
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
    AGB_CZum* srcRec = AGB_sCSys.ZidToPtr(src);
    // A drawing or a source without an equipment record has nothing to copy.
    if (!rec || !srcRec || rec == srcRec)
        return;
    rec->m_shoki = srcRec->m_shoki;
}

void agblSysDanmenZumInit(DWORD id, WORD zid, WORD w2)
{
    agblSysConnectZumStart(id, zid, w2);
}

namespace {
int s_nSabunMerged = 0;
}

// The difference merge of the common-data folder: one attempt per call
// while no merge has succeeded; a successful merge is not repeated.
int agblUpdateSysComp(WORD, WORD)
{
    if (s_nSabunMerged == 0) {
        CString dir;
        BGB_sCSys.GetDir_CommonData_CurrentEquip(&dir);
        s_nSabunMerged = agbSabunMerge(dir, EQ_LETTER, nullptr);
    }
    return 1;
}

