// Drawings with figures of every base kind, and a field-by-field comparison.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <string>
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"

namespace drawtest {

inline B_FigNode* Add(BGB_CSheet* sheet, WORD kind, std::initializer_list<double> g, const std::string& text = "",
                      WORD layer = 0x2000, DWORD color = 3, WORD type = 1, WORD width = 2)
{
    std::vector<double> v(g);
    B_ObjCreateRec rec{0, BBATR_StdAttr{layer, 0, color, type, width}, v.data(), (DWORD)v.size(), text.data(),
                       (DWORD)text.size()};
    return bobjCreate(sheet, kind, B_MSG_CREATE, &rec, 1);
}

// One figure of every base kind on the sheet, a group with two children,
// and a plug-in attribute record on the line.
inline void AddEveryKind(BGB_CSheet* s)
{
    B_FigNode* line = Add(s, B_FIGKIND_LINE, {0, 0, 100, 50}, "", bgbLayerKey(1, 0), 5, 2, 3);
    const BYTE extra[6] = {1, 2, 3, 0, 5, 6};
    bfigSetAttr(line, 6, extra, sizeof(extra));
    Add(s, B_FIGKIND_ARC, {10, 10, 5, 0.5, 2.5}, "", bgbLayerKey(2, 3), BBATR_COLOR_RGB | 0x123456);
    Add(s, B_FIGKIND_CIRCLE, {-20, 30, 7.25});
    Add(s, B_FIGKIND_POLYLINE, {0, 0, 1, 1, 2, 0, 3, 1});
    Add(s, B_FIGKIND_POLYGON, {0, 0, 10, 0, 10, 10, 0, 10});
    Add(s, B_FIGKIND_TEXT, {5, 5, 3.5, 0.25}, "\x93\xfa\x96\x7b\x8c\xea text");
    std::string px(2 * 3 * 4, '\0');
    for (size_t i = 0; i < px.size(); ++i) px[i] = (char)(i * 7);
    Add(s, B_FIGKIND_RASTER, {1, 2, 30, 20, 2, 3}, px);
    B_FigNode* grp = Add(s, B_FIGKIND_GROUP, {});
    std::vector<double> g1 = {0, 0, 1, 1}, g2 = {2, 2, 1};
    B_ObjCreateRec r1{0, BBATR_StdAttr{0x2001, 0, 1, 0, 0}, g1.data(), 4, nullptr, 0};
    B_ObjCreateRec r2{0, BBATR_StdAttr{0x2002, 0, 2, 0, 0}, g2.data(), 3, nullptr, 0};
    bfigAppendChild(grp, bobjCreate(s, B_FIGKIND_LINE, B_MSG_CREATE, &r1, 0));
    bfigAppendChild(grp, bobjCreate(s, B_FIGKIND_CIRCLE, B_MSG_CREATE, &r2, 0));
}

inline void ExpectNodesEqual(const B_FigNode* a, const B_FigNode* b, const std::string& where)
{
    ASSERT_TRUE(a && b) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->subKind, b->subKind) << where;
    EXPECT_EQ(a->grpNo, b->grpNo) << where;
    EXPECT_EQ(a->attr.layer, b->attr.layer) << where;
    EXPECT_EQ(a->attr.color, b->attr.color) << where;
    EXPECT_EQ(a->attr.lineType, b->attr.lineType) << where;
    EXPECT_EQ(a->attr.lineWidth, b->attr.lineWidth) << where;
    EXPECT_EQ(a->geom, b->geom) << where;
    EXPECT_EQ(a->text, b->text) << where;
    ASSERT_EQ(a->attrs.size(), b->attrs.size()) << where;
    for (size_t i = 0; i < a->attrs.size(); ++i) {
        EXPECT_EQ(a->attrs[i].no, b->attrs[i].no) << where;
        EXPECT_EQ(a->attrs[i].data, b->attrs[i].data) << where;
    }
    const B_FigNode* ca = a->child;
    const B_FigNode* cb = b->child;
    int i = 0;
    for (; ca && cb; ca = ca->next, cb = cb->next, ++i) ExpectNodesEqual(ca, cb, where + "/" + std::to_string(i));
    EXPECT_TRUE(!ca && !cb) << where << ": child counts differ";
}

inline void ExpectSheetFiguresEqual(BGB_CSheet* a, BGB_CSheet* b, const std::string& where)
{
    BFG_CWalkTop wa(a), wb(b);
    B_FigNode* na = wa.Next();
    B_FigNode* nb = wb.Next();
    int i = 0;
    for (; na && nb; na = wa.Next(), nb = wb.Next(), ++i) ExpectNodesEqual(na, nb, where + "#" + std::to_string(i));
    EXPECT_TRUE(!na && !nb) << where << ": figure counts differ";
}

}  // namespace drawtest
