// Parameter records through which command modules outside the system pass
// requests and results to each other and to the equipment libraries:
// static-pressure rows, flexible-duct runs, piping-report attributes, area
// parameters of equipment-number leads and the like. Plain value types:
// a default constructor with the initial values, member-wise copy and
// assignment, getters and setters. The layout (fields in this order, with
// these widths) is shared with the outside modules; pointer fields are
// borrowed, never owned, except where said.
//
// The start-up library exports them (ZOB_API); the equipment library
// compiles the same inline members for its own use.
#pragma once
#include <windows.h>
#include <cstring>
#include <vector>
#include "bapi.h"
#include "bliCAEAR.h"
#include "afx/afx.h"
#include "afx/afxcoll.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBDRIVE/B_CFormPoly.h"

#if defined(NXAINIT_BUILD) || defined(NXSINIT_BUILD)
// Defines the records that command modules fill and hand to one another, with next to no logic of
// their own. Small records are flat and have their size checked at compile time, since both sides
// of a call must agree on every offset. Records that hold arrays, strings or forms copy them
// member by member through their own assignment operators, which the copy constructors often
// reuse. Drawing nodes and attribute records are passed as bare pointers, so their owner must keep
// them alive while a parameter record is in use.
#  define ZOB_API B_DLLEXPORT
#elif defined(NXACOMMN_BUILD) || defined(NXSCOMMN_BUILD)
#  define ZOB_API
#else
#  define ZOB_API B_DLLIMPORT
#endif

struct tagB_FigElem;
// The type stays incomplete here, so nodes can be passed by pointer but not read or copied.
typedef tagB_FigElem B_FigNode;
// Records of the equipment drawing libraries that these only point to.
struct tagZ_FigAttrGrpS_Head;
struct tagZ_FigAttrGrpS_HeadFlg;
struct tagZ_FigAttrGrpS_BokiLead;
struct tagZ_FigAttrGrpS_BokiLeadFlg;
struct tagZ_FigAttrKELOS_ChohyoHeader;
struct tagZCM_SChoMemFigPieceLayout;
struct tagZCM_SChoMemFigUnitLayout;
struct tagZ_FigAttrKELOS_ChohyoDispSet;
struct tagZ_FigAttrKELOS_ChohyoData;

// --- Static-pressure calculation -------------------------------------------

class ZOB_API ZOB_CSeiatuRec {
public:
    // Construction goes through Clear, so a new record and a cleared one hold the same values.
    ZOB_CSeiatuRec() { Clear(); }
    void Clear()
    {
        m_lNo = 0;
        m_byKind = 0;
        m_lCount = 0;
        for (double& d : m_dValue)
            d = 0;
    }
    int32_t m_lNo;
    uint8_t m_byKind;
    int32_t m_lCount;
    double m_dValue[22];
};
// The number, the kind with 3 bytes of padding, the count and 4 more bytes of padding take 16
// bytes; 22 doubles add 176, which makes 192.
static_assert(sizeof(ZOB_CSeiatuRec) == 192, "ZOB_CSeiatuRec");

class ZOB_API ZOB_CSeiatuInfo {
public:
    ZOB_CSeiatuInfo() = default;
    // The three numbers go to 0; the rows stay.
    void Clear()
    {
        m_sKind = 0;
        m_lNo = 0;
        m_lCount = 0;
    }
    std::vector<ZOB_CSeiatuRec> m_rows;
    int16_t m_sKind = 0;
    int32_t m_lNo = 0;
    // Not tied to m_rows.size(): Clear sets it to 0 while the rows remain, so whoever changes the
    // rows must also set the count.
    int32_t m_lCount = 0;
};

// --- Piping-report systems ----------------------------------------------------

// A system block: system name, piping number, number, reserved.
struct ZOB_KelosBlock {
    char szKeitoName[256];
    int32_t lHaikanNo;
    int32_t lNo;
    BYTE reserved[24];
};
// 256 + 4 + 4 + 24 = 288, with no padding.
static_assert(sizeof(ZOB_KelosBlock) == 288, "system block");

// The record of the equipment drawing library that ZOB_CKelosInfo copies
// whole.
struct tagZOB_FigAttrBzi_GKelosInfo {
    int32_t lKind;
    int32_t lFlag;
    ZOB_KelosBlock piece;
    ZOB_KelosBlock unit;
};
// Two numbers of 4 bytes and two blocks of 288 make 584.
static_assert(sizeof(tagZOB_FigAttrBzi_GKelosInfo) == 584, "tagZOB_FigAttrBzi_GKelosInfo");

class ZOB_API ZOB_CKelosInfo {
public:
    ZOB_CKelosInfo() { Init(); }
    // The copy runs over the whole object, so it works only while this class has the same fields
    // in the same order as the source record and no virtual function. It also replaces every value
    // that Init has set.
    explicit ZOB_CKelosInfo(const tagZOB_FigAttrBzi_GKelosInfo& src)
    {
        Init();
        std::memcpy(this, &src, sizeof src);
    }
    // The pointer leads into this record and is valid only as long as the record is.
    const char* GetPieceKeitoName() const { return m_piece.szKeitoName; }
    int32_t GetPieceHaikanNo() const { return m_piece.lHaikanNo; }
    int32_t GetPieceNo() const { return m_piece.lNo; }
    const char* GetUnitKeitoName() const { return m_unit.szKeitoName; }
    int32_t GetUnitHaikanNo() const { return m_unit.lHaikanNo; }
    int32_t GetUnitNo() const { return m_unit.lNo; }

    int32_t m_lKind;
    int32_t m_lFlag;
    ZOB_KelosBlock m_piece;
    ZOB_KelosBlock m_unit;

private:
    void Init()
    {
        m_lKind = m_lFlag = 0;
        std::memset(&m_piece, 0, sizeof m_piece);
        std::memset(&m_unit, 0, sizeof m_unit);
        // This must follow the memsets, which would otherwise set the numbers back to 0. A fresh
        // record thus has -1 for its numbers, but 0 for kind and flag.
        m_piece.lHaikanNo = m_piece.lNo = -1;
        m_unit.lHaikanNo = m_unit.lNo = -1;
    }
};
// This catches a change of size only; two swapped fields of equal width would pass and still break
// the memcpy in the constructor.
static_assert(sizeof(ZOB_CKelosInfo) == sizeof(tagZOB_FigAttrBzi_GKelosInfo), "ZOB_CKelosInfo");

// --- Flexible ducts ----------------------------------------------------------

struct ZOB_FlexRun {
    int32_t lKeito;
    int32_t lNode;
    int32_t lCount;
    int16_t sFrom;
    int16_t sTo;
    tagRPT3 start;
    tagRPT3 end;
};
// Three 4-byte numbers and two 2-byte ones fill 16 bytes, so the two points of 24 bytes follow
// without padding.
static_assert(sizeof(ZOB_FlexRun) == 64, "flexible-duct run");

class ZOB_API ZOB_GetFlexKeito {
public:
    ZOB_GetFlexKeito()
    {
        // The loop goes over the addresses of the members, so the three runs themselves get the
        // starting values, not copies of them.
        for (ZOB_FlexRun* r : {&m_run1, &m_run2, &m_run3}) {
            r->lKeito = r->lNode = -1;
            r->lCount = 0;
            r->sFrom = r->sTo = -1;
            r->start = r->end = tagRPT3{0, 0, 0};
        }
        m_byFlag1 = m_byFlag2 = 0;
    }
    ZOB_FlexRun m_run1;
    uint8_t m_byFlag1;
    ZOB_FlexRun m_run2;
    uint8_t m_byFlag2;
    ZOB_FlexRun m_run3;
};
// Each flag byte is padded to 8 because the next run begins with 8-byte alignment: the runs lie at
// 0, 72 and 144, the flags at 64 and 136, and the end is at 208.
static_assert(sizeof(ZOB_GetFlexKeito) == 208, "ZOB_GetFlexKeito");

struct ZOB_API tagZOB_FlexKukan {
    // The range starts at 0 here, unlike sFrom and sTo of ZOB_FlexRun, which start at -1.
    tagZOB_FlexKukan() : lKeito(-1), lNode(-1), lFrom(0), lTo(0), start{0, 0, 0}, end{0, 0, 0} {}
    int32_t lKeito;
    int32_t lNode;
    int32_t lFrom;
    int32_t lTo;
    tagRPT3 start;
    tagRPT3 end;
};
static_assert(sizeof(tagZOB_FlexKukan) == 64, "tagZOB_FlexKukan");

class ZOB_API ZOB_BziGetFlexKukanInfo {
public:
    ZOB_BziGetFlexKukanInfo() = default;
    // The member initialisers run first, so the assignment works on a valid, empty array.
    ZOB_BziGetFlexKukanInfo(const ZOB_BziGetFlexKukanInfo& src) { *this = src; }
    ZOB_BziGetFlexKukanInfo& operator=(const ZOB_BziGetFlexKukanInfo& src)
    {
        // Without this test the array would be copied onto itself.
        if (&src == this)
            return *this;
        // Every field is listed by hand because the CArray member has to go through Copy. A new
        // field must be added here too, or both copying and assigning will lose it.
        m_lKind = src.m_lKind;
        m_kukan.Copy(src.m_kukan);
        m_lValue1 = src.m_lValue1;
        m_lValue2 = src.m_lValue2;
        m_lValue3 = src.m_lValue3;
        m_lValue4 = src.m_lValue4;
        m_sFrom = src.m_sFrom;
        m_sTo = src.m_sTo;
        return *this;
    }
    ~ZOB_BziGetFlexKukanInfo() { m_kukan.RemoveAll(); }
    int32_t m_lKind = 0;
    CArray<tagZOB_FlexKukan, const tagZOB_FlexKukan&> m_kukan;
    int32_t m_lValue1 = 0;
    int32_t m_lValue2 = 0;
    int32_t m_lValue3 = 0;
    int32_t m_lValue4 = 0;
    int16_t m_sFrom = -1;
    int16_t m_sTo = -1;
};

// --- Equipment-number leads --------------------------------------------------

class ZOB_API ZOB_CGetBokiArea {
public:
    // The second number is left as it comes.
    ZOB_CGetBokiArea() : m_byMode(0), m_lKind(0), m_lCount(1) { std::memset(m_reserved, 0, sizeof m_reserved); }
    ~ZOB_CGetBokiArea() {}
    uint8_t m_byMode;
    // Has no defined value after construction; set it before anyone reads it.
    int32_t m_lArea;
    int32_t m_lKind;
    int32_t m_lCount;
    BYTE m_reserved[64];
};
// The mode byte with 3 bytes of padding and three 4-byte numbers make 16; the reserved 64 bring it
// to 80.
static_assert(sizeof(ZOB_CGetBokiArea) == 80, "ZOB_CGetBokiArea");

class ZOB_API ZOB_CGrpSAttrParm {
public:
    // Record and flag record are replaced together, and null is stored as given, so this can also
    // detach them.
    void SetHead(tagZ_FigAttrGrpS_Head* p, tagZ_FigAttrGrpS_HeadFlg* pFlg)
    {
        m_pHead = p;
        m_pHeadFlg = pFlg;
    }
    void SetBokiLead(tagZ_FigAttrGrpS_BokiLead* p, tagZ_FigAttrGrpS_BokiLeadFlg* pFlg)
    {
        m_pBokiLead = p;
        m_pBokiLeadFlg = pFlg;
    }
    tagZ_FigAttrGrpS_Head* GetHead() const { return m_pHead; }
    tagZ_FigAttrGrpS_HeadFlg* GetHeadFlg() const { return m_pHeadFlg; }
    tagZ_FigAttrGrpS_BokiLead* GetBokiLead() const { return m_pBokiLead; }
    tagZ_FigAttrGrpS_BokiLeadFlg* GetBokiLeadFlg() const { return m_pBokiLeadFlg; }

    tagZ_FigAttrGrpS_Head* m_pHead = nullptr;
    tagZ_FigAttrGrpS_HeadFlg* m_pHeadFlg = nullptr;
    tagZ_FigAttrGrpS_BokiLead* m_pBokiLead = nullptr;
    tagZ_FigAttrGrpS_BokiLeadFlg* m_pBokiLeadFlg = nullptr;
};
// Written in pointer sizes, so the check holds for 32-bit and 64-bit builds alike.
static_assert(sizeof(ZOB_CGrpSAttrParm) == 4 * sizeof(void*), "ZOB_CGrpSAttrParm");

// --- Piping reports ----------------------------------------------------------

class ZOB_API ZOB_CKLOSChohyoAttrParm {
public:
    // A NULL argument keeps the pointer held.
    void SetHead(tagZ_FigAttrKELOS_ChohyoHeader* p) { if (p) m_pHead = p; }
    void SetPieceLayout(tagZCM_SChoMemFigPieceLayout* p) { if (p) m_pPieceLayout = p; }
    void SetUnitLayout(tagZCM_SChoMemFigUnitLayout* p) { if (p) m_pUnitLayout = p; }
    void SetDispSet(tagZ_FigAttrKELOS_ChohyoDispSet* p) { if (p) m_pDispSet = p; }
    void SetData(tagZ_FigAttrKELOS_ChohyoData* p) { if (p) m_pData = p; }
    tagZ_FigAttrKELOS_ChohyoHeader* GetHead() const { return m_pHead; }
    tagZCM_SChoMemFigPieceLayout* GetPieceLayout() const { return m_pPieceLayout; }
    tagZCM_SChoMemFigUnitLayout* GetUnitLayout() const { return m_pUnitLayout; }
    tagZ_FigAttrKELOS_ChohyoDispSet* GetDispSet() const { return m_pDispSet; }
    tagZ_FigAttrKELOS_ChohyoData* GetData() const { return m_pData; }

    // Null until a setter receives a real pointer. As the setters skip null, a pointer once set
    // can be taken away only by writing the field itself.
    tagZ_FigAttrKELOS_ChohyoHeader* m_pHead = nullptr;
    tagZCM_SChoMemFigPieceLayout* m_pPieceLayout = nullptr;
    tagZCM_SChoMemFigUnitLayout* m_pUnitLayout = nullptr;
    tagZ_FigAttrKELOS_ChohyoDispSet* m_pDispSet = nullptr;
    tagZ_FigAttrKELOS_ChohyoData* m_pData = nullptr;
};
static_assert(sizeof(ZOB_CKLOSChohyoAttrParm) == 5 * sizeof(void*), "ZOB_CKLOSChohyoAttrParm");

class ZOB_API ZOB_CKLOSPipeDrawArea {
public:
    ZOB_CKLOSPipeDrawArea() : m_base{0, 0}, m_dWidth(0), m_dHeight(0) {}
    ZOB_CKLOSPipeDrawArea(const tagRPT& base, double dWidth, double dHeight)
        : m_base(base), m_dWidth(dWidth), m_dHeight(dHeight)
    {
    }
    const tagRPT& GetBase() const { return m_base; }
    void SetBase(const tagRPT& base) { m_base = base; }
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double d) { m_dWidth = d; }
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double d) { m_dHeight = d; }

    tagRPT m_base;
    double m_dWidth;
    double m_dHeight;
};
// The base point takes 16 bytes and the two doubles another 16.
static_assert(sizeof(ZOB_CKLOSPipeDrawArea) == 32, "ZOB_CKLOSPipeDrawArea");

class ZOB_API ZOB_CKLOSPipeDrawXYScaleMoveParm {
public:
    BOOL GetPUflg() const { return m_byPUflg; }
    // Reduced to 0 or 1 before narrowing: a plain cast to a byte would turn a true value such as
    // 256 into 0.
    void SetPUflg(BOOL b) { m_byPUflg = (uint8_t)(b ? 1 : 0); }
    const ZOB_CKLOSPipeDrawArea& GetCurArea() const { return m_cur; }
    void SetCurArea(const ZOB_CKLOSPipeDrawArea& a) { m_cur = a; }
    const ZOB_CKLOSPipeDrawArea& GetNewArea() const { return m_new; }
    void SetNewArea(const ZOB_CKLOSPipeDrawArea& a) { m_new = a; }
    BOOL GetIncChkn() const { return m_byIncChkn; }
    void SetIncChkn(BOOL b) { m_byIncChkn = (uint8_t)(b ? 1 : 0); }

    uint8_t m_byPUflg = 0;
    ZOB_CKLOSPipeDrawArea m_cur;
    ZOB_CKLOSPipeDrawArea m_new;
    uint8_t m_byIncChkn = 0;
};
// Each flag byte takes 8 bytes with its padding, and the two areas take 32 each: 8 + 32 + 32 + 8 =
// 80.
static_assert(sizeof(ZOB_CKLOSPipeDrawXYScaleMoveParm) == 80, "ZOB_CKLOSPipeDrawXYScaleMoveParm");

class ZOB_API ZOB_CKLOSChoHittestParm {
public:
    void SetPoi(const tagRPT& pt) { m_pt = pt; }
    void SetNode(B_FigNode* p) { m_pNode = p; }
    tagRPT m_pt = {0, 0};
    B_FigNode* m_pNode = nullptr;
};
// The point takes 16 bytes. A 4-byte pointer is padded to 8 by the alignment of the doubles, so
// the size is 24 in both 32-bit and 64-bit builds.
static_assert(sizeof(ZOB_CKLOSChoHittestParm) == 24, "ZOB_CKLOSChoHittestParm");

class ZOB_API ZOB_CKLOSChoAddNodeParm {
public:
    ZOB_CKLOSChoAddNodeParm() : m_pt{0, 0}, m_nodes(16, 16) {}
    ZOB_CKLOSChoAddNodeParm(const ZOB_CKLOSChoAddNodeParm& src) : m_pt(src.m_pt), m_nodes(src.m_nodes) {}
    ZOB_CKLOSChoAddNodeParm& operator=(const ZOB_CKLOSChoAddNodeParm& src)
    {
        if (&src != this) {
            m_pt = src.m_pt;
            m_nodes = src.m_nodes;
        }
        return *this;
    }
    ~ZOB_CKLOSChoAddNodeParm() { m_nodes.Destroy(); }
    void SetPoi(const tagRPT& pt) { m_pt = pt; }
    // The node pointer goes at the end of the list.
    void SetNode(B_FigNode* p) { m_nodes.Add(&p); }
    tagRPT m_pt;
    // The elements are plain pointers, so a copied list still refers to the same nodes.
    B_CAEAR<B_FigNode*> m_nodes;
};

// --- Piping layouts ----------------------------------------------------------

class ZOB_API ZOB_KELOS_Chohaizu_Elem {
public:
    ZOB_KELOS_Chohaizu_Elem() = default;
    ZOB_KELOS_Chohaizu_Elem(const ZOB_KELOS_Chohaizu_Elem& src) { *this = src; }
    // CArray::Copy calls this for each element when an element array is copied, so a field left
    // out here is also lost from every copied array.
    ZOB_KELOS_Chohaizu_Elem& operator=(const ZOB_KELOS_Chohaizu_Elem& src)
    {
        if (&src == this)
            return *this;
        m_lKind = src.m_lKind;
        m_lNo = src.m_lNo;
        m_strName = src.m_strName;
        m_points1.Copy(src.m_points1);
        m_points2.Copy(src.m_points2);
        m_dMinX = src.m_dMinX;
        m_dMinY = src.m_dMinY;
        m_dMaxX = src.m_dMaxX;
        m_dMaxY = src.m_dMaxY;
        m_byFlag = src.m_byFlag;
        return *this;
    }
    int32_t m_lKind = 0;
    int32_t m_lNo = -1;
    CString m_strName;
    CArray<tagRPT3, const tagRPT3&> m_points1;
    CArray<tagRPT3, const tagRPT3&> m_points2;
    // An empty box: the first point put in sets both corners.
    double m_dMinX = 1e50;
    // While the box is empty the minimum is greater than the maximum; after a single point at x =
    // 5 both are 5. Nothing in this class derives the box from the two point arrays, so whoever
    // fills them must also keep the corners up to date.
    double m_dMinY = 1e50;
    double m_dMaxX = -1e50;
    double m_dMaxY = -1e50;
    uint8_t m_byFlag = 0;
};

class ZOB_API ZOB_KELOS_Chohaizu_Elem_Array {
public:
    ZOB_KELOS_Chohaizu_Elem_Array() = default;
    // Each element is assigned in turn, so the copy gets its own point arrays and shares none with
    // the source.
    ZOB_KELOS_Chohaizu_Elem_Array(const ZOB_KELOS_Chohaizu_Elem_Array& src) { m_elems.Copy(src.m_elems); }
    ZOB_KELOS_Chohaizu_Elem_Array& operator=(const ZOB_KELOS_Chohaizu_Elem_Array& src)
    {
        if (&src != this)
            m_elems.Copy(src.m_elems);
        return *this;
    }
    CArray<ZOB_KELOS_Chohaizu_Elem, const ZOB_KELOS_Chohaizu_Elem&> m_elems;
};

class ZOB_API ZOB_CKLOSChohaizuAttrParm : public ZOB_KELOS_Chohaizu_Elem_Array {
public:
    ZOB_CKLOSChohaizuAttrParm() = default;
    // The base is named explicitly; otherwise it would be default-constructed and the copy would
    // have no elements.
    ZOB_CKLOSChohaizuAttrParm(const ZOB_CKLOSChohaizuAttrParm& src)
        : ZOB_KELOS_Chohaizu_Elem_Array(src), m_byDrawAreaOnly(src.m_byDrawAreaOnly)
    {
    }
    ZOB_CKLOSChohaizuAttrParm& operator=(const ZOB_CKLOSChohaizuAttrParm& src)
    {
        // Only the array needs the self-test; assigning the flag to itself changes nothing.
        if (&src != this)
            ZOB_KELOS_Chohaizu_Elem_Array::operator=(src);
        m_byDrawAreaOnly = src.m_byDrawAreaOnly;
        return *this;
    }
    ~ZOB_CKLOSChohaizuAttrParm() { m_elems.RemoveAll(); }
    // Gives the held array itself, so changes made through it act on this record.
    CArray<ZOB_KELOS_Chohaizu_Elem, const ZOB_KELOS_Chohaizu_Elem&>& CHZ_Elem() { return m_elems; }
    // Element i; an index outside the array raises the framework's
    // invalid-argument exception.
    ZOB_KELOS_Chohaizu_Elem& CHZ_Elem(INT_PTR i)
    {
        // The index is signed, so both ends are tested: with three elements 0 to 2 pass, and with
        // none every index is refused. The reference handed out must not be kept across a change
        // of the array's size, which may move the elements.
        if (i < 0 || i >= m_elems.GetSize())
            AfxThrowInvalidArgException();
        return m_elems.ElementAt(i);
    }
    BOOL GetDrawAreaOnly() const { return m_byDrawAreaOnly; }
    // Stored as 0 or 1, so a true value with an empty low byte is not lost.
    void SetDrawAreaOnly(BOOL b) { m_byDrawAreaOnly = (uint8_t)(b ? 1 : 0); }
    uint8_t m_byDrawAreaOnly = 0;
};

// --- Lead creation and repair ------------------------------------------------

class ZOB_API ZOB_CBokiLeadCreateParm {
public:
    // The form is constructed and copied with this one kind; the constructors and the assignment
    // must keep using the same value.
    enum { FORM_KIND = 56 };
    ZOB_CBokiLeadCreateParm() : m_form(FORM_KIND) {}
    // The form has to exist with its kind before the assignment can copy into it.
    ZOB_CBokiLeadCreateParm(const ZOB_CBokiLeadCreateParm& src) : m_form(FORM_KIND) { *this = src; }
    ZOB_CBokiLeadCreateParm& operator=(const ZOB_CBokiLeadCreateParm& src)
    {
        if (&src == this)
            return *this;
        // Form and tip are copied by their own methods, the rest as plain numbers; a new field
        // needs its own line here.
        m_form.Copy(src.m_form, FORM_KIND);
        m_tip.Set(src.m_tip);
        m_lTipKind = src.m_lTipKind;
        m_lTipSize = src.m_lTipSize;
        m_lTipAngle = src.m_lTipAngle;
        m_byTipFill = src.m_byTipFill;
        m_lValue1 = src.m_lValue1;
        m_lValue2 = src.m_lValue2;
        return *this;
    }
    ~ZOB_CBokiLeadCreateParm() { m_form.Free(); }
    B_CFormPolyBase m_form;
    B_CIfTip m_tip;
    int32_t m_lTipKind = 0;
    int32_t m_lTipSize = 0;
    int32_t m_lTipAngle = 0;
    uint8_t m_byTipFill = 0;
    int32_t m_lValue1 = 0;
    int32_t m_lValue2 = 0;
};

class ZOB_API ZOB_CBokiLeadRemakeParm {
public:
    // Raw bytes without initial values: a record declared without braces holds undefined contents
    // until it is filled.
    BYTE m_data[32];
};
static_assert(sizeof(ZOB_CBokiLeadRemakeParm) == 32, "ZOB_CBokiLeadRemakeParm");

class ZOB_API ZOB_CBokiLeadConnectParm {
public:
    // No initial values here either; set both ends before passing the record on.
    int32_t m_lFrom;
    int32_t m_lTo;
};
static_assert(sizeof(ZOB_CBokiLeadConnectParm) == 8, "ZOB_CBokiLeadConnectParm");

// A vector change: two point arrays, two memory blocks (malloc'd, owned)
// and two texts; the destructor releases them all.
class ZOB_API ZOB_CVectChangeInfo {
public:
    ZOB_CVectChangeInfo() = default;
    // Copying is forbidden because two objects holding the same blocks would each free them.
    ZOB_CVectChangeInfo(const ZOB_CVectChangeInfo&) = delete;
    ZOB_CVectChangeInfo& operator=(const ZOB_CVectChangeInfo&) = delete;
    ~ZOB_CVectChangeInfo()
    {
        m_from.RemoveAll();
        m_to.RemoveAll();
        // A null block is allowed, as free ignores it.
        std::free(m_pBlock1);
        std::free(m_pBlock2);
        m_pBlock1 = m_pBlock2 = nullptr;
    }
    CArray<tagRPT3, const tagRPT3&> m_from;
    CArray<tagRPT3, const tagRPT3&> m_to;
    // Give it only memory from malloc or its relatives, and do not free that memory elsewhere
    // afterwards. Before storing another block, free the old one, because only the block held at
    // the end is released by the destructor.
    void* m_pBlock1 = nullptr;
    void* m_pBlock2 = nullptr;
    CString m_strFrom;
    CString m_strTo;
};
