// The exported parameter records: initial values, copies and the accessors
// with their edge cases (their layouts are checked where they are declared).
#include <gtest/gtest.h>
#include "AIN/ZOB_Parm.h"
#include "afx/afxexcept.h"

namespace {

TEST(ZobParm, InitialValues)
{
    ZOB_CKelosInfo k;
    EXPECT_STREQ("", k.GetPieceKeitoName());
    EXPECT_STREQ("", k.GetUnitKeitoName());
    EXPECT_EQ(-1, k.GetPieceHaikanNo());
    EXPECT_EQ(-1, k.GetPieceNo());
    EXPECT_EQ(-1, k.GetUnitHaikanNo());
    EXPECT_EQ(-1, k.GetUnitNo());
    EXPECT_EQ(0, k.m_lKind);

    ZOB_GetFlexKeito f;
    for (const ZOB_FlexRun* r : {&f.m_run1, &f.m_run2, &f.m_run3}) {
        EXPECT_EQ(-1, r->lKeito);
        EXPECT_EQ(-1, r->lNode);
        EXPECT_EQ(0, r->lCount);
        EXPECT_EQ(-1, r->sFrom);
        EXPECT_EQ(-1, r->sTo);
        EXPECT_EQ(0, r->end.z);
    }
    // The two flags are joined with OR, so one check fails if either is not 0.
    EXPECT_EQ(0, f.m_byFlag1 | f.m_byFlag2);

    ZOB_BziGetFlexKukanInfo info;
    EXPECT_EQ(0, info.m_kukan.GetSize());
    EXPECT_EQ(-1, info.m_sFrom);
    EXPECT_EQ(-1, info.m_sTo);
    tagZOB_FlexKukan kukan;
    EXPECT_EQ(-1, kukan.lKeito);
    EXPECT_EQ(0, kukan.lTo);

    ZOB_CGetBokiArea area;
    EXPECT_EQ(0, area.m_byMode);
    EXPECT_EQ(1, area.m_lCount);
    EXPECT_EQ(0, area.m_reserved[63]);

    ZOB_KELOS_Chohaizu_Elem e;
    EXPECT_EQ(-1, e.m_lNo);
    // an empty box: its minimum lies above its maximum
    EXPECT_GT(e.m_dMinX, e.m_dMaxX);
    EXPECT_GT(e.m_dMinY, e.m_dMaxY);

    ZOB_CBokiLeadCreateParm lead;
    EXPECT_EQ(56, lead.m_form.m_attr.m_nKind);
    EXPECT_EQ(0, lead.m_form.m_nCount);
    EXPECT_EQ(1, lead.m_form.m_nFirst);
    EXPECT_EQ(10, lead.m_form.m_nGrow);
    EXPECT_EQ(nullptr, lead.m_form.m_pPoints);

    ZOB_CKLOSChoAddNodeParm add;
    EXPECT_EQ(0u, add.m_nodes.GetSize());
    EXPECT_TRUE(add.m_nodes.IsCreated());
    ZOB_CSeiatuRec rec;
    EXPECT_EQ(0, rec.m_dValue[21]);
}

TEST(ZobParm, CopiesAndAccessors)
{
    ZOB_CSeiatuInfo s;
    s.m_rows.resize(3);
    s.m_sKind = 2;
    s.m_lNo = 5;
    s.m_lCount = 9;
    ZOB_CSeiatuInfo copy = s;
    // Clearing the original after the copy was made also shows that the two share no values: the
    // copy still has its 9.
    s.Clear();
    EXPECT_EQ(3u, s.m_rows.size()) << "Clear keeps the rows";
    EXPECT_EQ(0, s.m_sKind + s.m_lNo + s.m_lCount);
    EXPECT_EQ(9, copy.m_lCount);

    // The record is all zeros except for the fields set below. A default ZOB_CKelosInfo has -1 for
    // the unit number, so the 0 read further down can only have come from this record.
    tagZOB_FigAttrBzi_GKelosInfo raw = {};
    lstrcpynA(raw.piece.szKeitoName, "系統A", 256);
    raw.piece.lNo = 4;
    raw.unit.lHaikanNo = 7;
    ZOB_CKelosInfo k(raw);
    EXPECT_STREQ("系統A", k.GetPieceKeitoName());
    EXPECT_EQ(4, k.GetPieceNo());
    EXPECT_EQ(7, k.GetUnitHaikanNo());
    EXPECT_EQ(0, k.GetUnitNo()) << "the record is copied whole";

    ZOB_CKLOSChohyoAttrParm p;
    // Any non-null address would do here, as the test only compares the pointer and does not read
    // through it.
    auto* data = reinterpret_cast<tagZ_FigAttrKELOS_ChohyoData*>(&raw);
    p.SetData(data);
    p.SetData(nullptr);
    EXPECT_EQ(data, p.GetData()) << "a NULL argument keeps the pointer";
    EXPECT_EQ(nullptr, p.GetHead());

    ZOB_BziGetFlexKukanInfo a;
    tagZOB_FlexKukan fk;
    fk.lFrom = 3;
    a.m_kukan.Add(fk);
    a.m_lValue4 = 8;
    ZOB_BziGetFlexKukanInfo b;
    b = a;
    // The array has to come through intact: an assignment that empties its target before copying
    // would lose the element here.
    b = b;   // assigning itself changes nothing
    ASSERT_EQ(1, b.m_kukan.GetSize());
    EXPECT_EQ(3, b.m_kukan[0].lFrom);
    EXPECT_EQ(8, b.m_lValue4);

    ZOB_CKLOSChoAddNodeParm n;
    // These addresses are made up and must not be read through. The null entry is there because
    // SetNode keeps it as well: the copy has three nodes, not two.
    B_FigNode* nodes[3] = {reinterpret_cast<B_FigNode*>(0x10), reinterpret_cast<B_FigNode*>(0x20), nullptr};
    for (B_FigNode* node : nodes)
        n.SetNode(node);
    ZOB_CKLOSChoAddNodeParm n2(n);
    ASSERT_EQ(3u, n2.m_nodes.GetSize());
    // GetAt gives a pointer to the stored entry, hence the dereference before the comparison.
    EXPECT_EQ(nodes[1], *n2.m_nodes.GetAt(1));

    ZOB_CKLOSPipeDrawXYScaleMoveParm mv;
    mv.SetCurArea(ZOB_CKLOSPipeDrawArea(tagRPT{1, 2}, 30, 40));
    mv.SetIncChkn(TRUE);
    ZOB_CKLOSPipeDrawXYScaleMoveParm mv2 = mv;
    EXPECT_EQ(2, mv2.GetCurArea().GetBase().y);
    EXPECT_EQ(40, mv2.GetCurArea().GetHeight());
    EXPECT_TRUE(mv2.GetIncChkn());
    EXPECT_FALSE(mv2.GetPUflg());

    ZOB_CBokiLeadCreateParm l1;
    l1.m_form.m_pPoints = static_cast<tagRPT*>(std::malloc(2 * sizeof(tagRPT)));
    l1.m_form.m_pPoints[1] = tagRPT{5, 6};
    l1.m_form.m_nCount = 2;
    l1.m_form.m_attr.m_nKind = 3;
    l1.m_lValue2 = 11;
    ZOB_CBokiLeadCreateParm l2(l1);
    ASSERT_NE(l1.m_form.m_pPoints, l2.m_form.m_pPoints) << "a point block of its own";
    EXPECT_EQ(6, l2.m_form.m_pPoints[1].y);
    // The kind is not carried over by the copy constructor: the source has 3, but the copy shows
    // the 56 that a new record starts with. The points and m_lValue2 are copied.
    EXPECT_EQ(56, l2.m_form.m_attr.m_nKind);
    EXPECT_EQ(11, l2.m_lValue2);
}

TEST(ZobParm, LayoutElementsOutsideTheArrayRaise)
{
    ZOB_CKLOSChohaizuAttrParm p;
    ZOB_KELOS_Chohaizu_Elem e;
    e.m_strName = "配管";
    p.CHZ_Elem().Add(e);
    p.SetDrawAreaOnly(TRUE);
    EXPECT_STREQ("配管", p.CHZ_Elem(0).m_strName);
    // One element was added, so 0 is the only valid index; the bad ones lie just below, just above
    // and far above it.
    for (INT_PTR bad : {(INT_PTR)-1, (INT_PTR)1, (INT_PTR)100}) {
        bool raised = false;
        try {
            p.CHZ_Elem(bad);
        } catch (CInvalidArgException* x) {
            // MFC throws its exceptions by pointer, so the handler has to release the object with
            // Delete.
            x->Delete();
            raised = true;
        }
        EXPECT_TRUE(raised) << bad;
    }
    ZOB_CKLOSChohaizuAttrParm q(p);
    EXPECT_TRUE(q.GetDrawAreaOnly());
    EXPECT_STREQ("配管", q.CHZ_Elem(0).m_strName);
}

} // namespace
