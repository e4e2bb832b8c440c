// The equipment settings object and the per-drawing records.
//
// AGB_sCSys is the one settings object of the library (exported as data,
// with AGB_psCSys pointing at it). It is created by the system start
// (agblSysInit) and emptied by the system end (agblSysExit); between a
// drawing's start and end it keeps one AGB_CZum for the drawing, indexed by
// drawing id, whose ZGB_CShoki the drawing object points at.
//
// The system-wide settings travel as texts of blank-separated numbers (the
// Load and Save members): every number is followed by one blank; a text
// that is empty, lacks the final blank or has too few numbers loads the
// built-in default of its group instead.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "afx/afxstr.h"
#include "afx/afxcoll.h"
#include "bliCAEAR.h"
#include "NXBCOMMN/bcmVersion.h"
#include "NXZCOMMN/ZGB_CShoki.h"
#include "NXZCOMMN/ZGB_CSysGbl.h"
#include "NXZCOMMN/ZGB_CZum.h"
#include "afl/AGB_HiroiEntryTable.h"

class BGB_CZum;

// Start and end procedures (int (WORD, WORD); 1 success, 0 failure).
EQCOMMN_API int agblSysInit(WORD, WORD);
EQCOMMN_API int agblSysExit(WORD, WORD);
EQCOMMN_API int agblZumInit(WORD zid, WORD);
EQCOMMN_API int agblZumExit(WORD zid, WORD);
EQCOMMN_API int agblWinInit(WORD, WORD);
EQCOMMN_API int agblWinExit(WORD, WORD);
EQCOMMN_API int afrmSysInit(WORD, WORD);
EQCOMMN_API int afrmSysExit(WORD, WORD);
// Notification procedure of notifications 0x444 and 0x445 (drawing id first).
EQCOMMN_API void agblSysConnectZumStart(DWORD id, WORD zid, WORD);
EQCOMMN_API void agblSysDanmenZumInit(DWORD id, WORD zid, WORD);
EQCOMMN_API int agblUpdateSysComp(WORD, WORD);

// Layers of a drawing.
EQCOMMN_API int agblLayerStatusSet(BGB_CZum* zum);
EQCOMMN_API int agblLayerStatusSetShoki(BGB_CZum* zum, const ZGB_CShoki& shoki);

// The equipment record procedures by drawing id: the drawing's path and
// file version are taken from the drawing, the block from the stream's
// position (size bytes for the reader). The system start installs the
// full forms of agb_rec.h in the base system object's tables.
EQCOMMN_API int agblReadZum(WORD zid, void* stream, DWORD size);
EQCOMMN_API int agblWriteZum(WORD zid, void* stream);
EQCOMMN_API int agblSabunZum(WORD zid, void* stream);

class EQCOMMN_API AGB_CWin {
public:
    explicit AGB_CWin(WORD wid) : m_wWid(wid) {}
    WORD m_wWid;
};

class EQCOMMN_API AGB_CZum {
public:
    explicit AGB_CZum(WORD zid);
    ~AGB_CZum();
    AGB_CZum(const AGB_CZum&) = delete;
    AGB_CZum& operator=(const AGB_CZum&) = delete;

    AGB_CWin* WidToPtr(WORD wid) const;
    WORD WinCreate(WORD wid);
    int WinDestroy(WORD wid);

    double GetUpperLevel() const;
    void SetUpperLevel(double v);
    double GetCeilLevel() const;
    void SetCeilLevel(double v);
    int GetKaidakaPriority() const;
    void SetKaidakaPriority(int v);

    // The drawing's current layer (15 bits): stored in the record and, when
    // nonzero, made the drawing's current layer (marked changed, active
    // layer of the current drawing, notification 0x405).
    void SetCurrentLayer(WORD n);
    WORD GetCurrentLayer() const { return (WORD)(m_wLayer & 0x7FFF); }

    WORD m_wZid;
    CPtrArray m_wins;                // AGB_CWin* indexed by window id; entry 0 empty
    BCM_CVersion m_version;
    int m_nConverted;
    ZGB_CShoki m_shoki;
    WORD m_wLayer;
};

// Command-usage entry of the equipment frame manager.
struct tagAGB_CmdUsage {
    char name[9];
    char number[4];
    BYTE pad[3];
    int count;
};
static_assert(sizeof(tagAGB_CmdUsage) == 20, "command-usage entry");

struct tagAGB_List {
    int value[25];
    tagAGB_List();
};
static_assert(sizeof(tagAGB_List) == 100, "list data");

#pragma pack(push, 4)
struct tagAGB_AisomeCreate {
    int i1;
    int i2;
    double r3, r4, r5, r6;
    int i7;
    int i8;
    double r9;
    int flag10;
    int i11;
};
#pragma pack(pop)
static_assert(sizeof(tagAGB_AisomeCreate) == 64, "arrangement create data");

struct tagAGB_AisomeBoki {
    BYTE v12;
    BYTE v13;
};
static_assert(sizeof(tagAGB_AisomeBoki) == 2, "arrangement balloon data");

#pragma pack(push, 4)
struct tagAGB_Aisome {
    tagAGB_AisomeCreate create;
    tagAGB_AisomeBoki boki;
    BYTE pad[6];
};
#pragma pack(pop)
static_assert(sizeof(tagAGB_Aisome) == 72, "arrangement data");

// One size list: two positions and two sorted arrays of sizes.
struct AGB_SizeList {
    int index1;
    int index2;
    B_CAEAR<double> sizes1;
    B_CAEAR<double> sizes2;
    AGB_SizeList() : index1(0), index2(0) {}
};

// An object held for modules outside the system, released through its
// virtual release operation when owned.
class AGB_CHeldObject {
public:
    virtual void Release() = 0;
protected:
    virtual ~AGB_CHeldObject() {}
};

class EQCOMMN_API AGB_CSys {
public:
    AGB_CSys();
    ~AGB_CSys();
    AGB_CSys(const AGB_CSys&) = delete;
    AGB_CSys& operator=(const AGB_CSys&) = delete;

    int Create();
    int Destroy();

    // The record of a drawing id; NULL (last error 0x21000002) for 0, out
    // of range and unset ids.
    AGB_CZum* ZidToPtr(WORD zid) const;
    // The record of a drawing; a NULL drawing raises the standard exception.
    AGB_CZum* ZidToPtr(BGB_CZum* zum) const;
    // The equipment drawing object of a drawing id (NULL when none).
    ZGB_CZum* ZidToZZumPtr(WORD zid) const;
    WORD ZumCreate(WORD zid);
    int ZumDestroy(WORD zid);
    int HyojunSet(AGB_CZum* rec);

    void SetSekkeiMode(BYTE m);
    BYTE GetSekkeiMode() const { return m_suply.sekkeiMode; }
    void SetOmitFlg(int f) { m_sysGbl.omit.flag = f; }
    int GetOmitFlg() const { return m_sysGbl.omit.flag; }
    void SetOmitData(const tagZGB_Omit* p) { if (p) m_sysGbl.omit = *p; }
    const tagZGB_Omit* GetOmitData() const { return &m_sysGbl.omit; }
    void SetListData(const tagAGB_List* p) { if (p) m_list = *p; }
    const tagAGB_List* GetListData() const { return &m_list; }
    void SetAisomeData(const tagAGB_Aisome* p) { if (p) m_aisome = *p; }
    const tagAGB_Aisome* GetAisomeData() const { return &m_aisome; }
    void SetAisomeCreateData(const tagAGB_AisomeCreate* p) { if (p) m_aisome.create = *p; }
    const tagAGB_AisomeCreate* GetAisomeCreateData() const { return &m_aisome.create; }
    void SetAisomeBokiData(const tagAGB_AisomeBoki* p) { if (p) m_aisome.boki = *p; }
    const tagAGB_AisomeBoki* GetAisomeBokiData() const { return &m_aisome.boki; }
    int ResetSuplySize();

    // Settings texts (see the header comment).
    void LoadSuplyData(const char* text, int sizesOnly);
    void SaveSuplyData(CString* out) const;
#ifndef EQUIP_SANITARY
    void LoadSuplyDataReibai(const char* text);
    void SaveSuplyDataReibai(CString* out) const;
#endif
    void LoadOmitData(const char* text);
    void SaveOmitData(CString* out) const;
    void LoadListData(const char* text);
    void SaveListData(CString* out) const;
    void LoadListData2(const char* text);
    void SaveListData2(CString* out) const;
    void LoadAisomeData(const char* text);
    void SaveAisomeData(CString* out) const;
    void LoadDmpHdlSizeData(int kind, const char* text);
    void SaveDmpHdlSizeData(int kind, CString* out) const;
    void LoadImpSetData(const char* text);
    void SaveImpSetData(CString* out) const;

    static int GetHiroiOption();

    // Members in order.
    int m_nCreated;
    CPtrArray m_drawings;                  // AGB_CZum* indexed by drawing id; entry 0 empty
    BCM_CVersion m_version;
    CString m_strHyojunPath;               // initial-value rule path
    CString m_strUserHyojunPath;           // user rule path
    int m_nHyojunMode;                     // rule-file mode
    ZGB_CSuply m_suply;
    ZGB_CSysGbl m_sysGbl;
    CString m_strProgramDir;               // program folder of the equipment
    CString m_strCommonDir;                // common-data folder of the equipment
    CString m_strOuter[3];
    int m_nOuter;
    CString m_strOuter2[2];
    DWORD m_dwNoEquipBlock;                // leave out the block of extension class 2
    DWORD m_dwOuter[2];
    AGB_CHeldObject* m_pHeld;
    DWORD m_dwHeldOwned;
    tagAGB_CmdUsage m_cmdUsage[200];
    AGB_SizeList m_sizeList[4];
    BYTE m_impSet[2];
    CArray<HINSTANCE, HINSTANCE> m_libraries;
    CString m_strHiroiMaster;              // take-off master path
    int m_nHiroiInt;
    tagAGB_List m_list;
    tagAGB_Aisome m_aisome;
    AGB_HiroiEntryTable m_hiroi[14];
};

extern EQCOMMN_API AGB_CSys AGB_sCSys;
extern EQCOMMN_API AGB_CSys* AGB_psCSys;

// Drawing rules in force (the rule-file choice): 1 rules obtained, 0 none.
EQCOMMN_API int aflGetCurHyojunData(ZGB_CShoki* out);
// Balloon-move conversion of the drawing rules after they are set.
EQCOMMN_API void agbZmnConvBokiIdo(ZGB_CShoki* shoki);
// Difference merge of the sub-databases of a folder (mode: the build's
// equipment letter); nonzero when it succeeded.
EQCOMMN_API int agbSabunMerge(const char* folder, int mode, HWND parent);
// The library's own notification registry: one list of procedures for
// each of the four equipment notification ids of the build
// (EQ_NOTIFY_BASE, its drawing-mode change EQ_NOTIFY_SEKKEI, +0x3E8 and
// +0x7D0). agbNotifyReg adds a procedure at the end of its id's list (a
// procedure registered twice is called twice): 1 registered, 0 for another
// id or a list that cannot take it (the list is kept as it was).
// agbMsgNotify calls the procedures of the id in registration order.
typedef void (*B_NotifyProc)(DWORD id, WORD w1, WORD w2);
EQCOMMN_API int agbNotifyReg(B_NotifyProc proc, DWORD id);
EQCOMMN_API void agbMsgNotify(DWORD id, WORD w1, WORD w2);
