// Drawings with figures of every base kind, and a field-by-field comparison.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"

namespace drawtest {

// The defaults give a figure plain valid attributes, so a test names just what it cares about. The
// record points into v and text, which live until bobjCreate returns. The node comes back
// unchecked; a caller that needs it tests for null.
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
    // The zero in the middle shows up any handling that would stop at a NUL, since the comparison
    // covers size and bytes.
    const BYTE extra[6] = {1, 2, 3, 0, 5, 6};
    bfigSetAttr(line, 6, extra, sizeof(extra));
    Add(s, B_FIGKIND_ARC, {10, 10, 5, 0.5, 2.5}, "", bgbLayerKey(2, 3), BBATR_COLOR_RGB | 0x123456);
    Add(s, B_FIGKIND_CIRCLE, {-20, 30, 7.25});
    Add(s, B_FIGKIND_POLYLINE, {0, 0, 1, 1, 2, 0, 3, 1});
    Add(s, B_FIGKIND_POLYGON, {0, 0, 10, 0, 10, 10, 0, 10});
    Add(s, B_FIGKIND_TEXT, {5, 5, 3.5, 0.25}, "\x93\xfa\x96\x7b\x8c\xea text");
    // A raster of 2 by 3 pixels with 4 bytes each makes 24 bytes; the last two geometry values
    // repeat the 2 and the 3. The bytes run 0, 7, 14 up to 161, so a leading NUL and values above
    // 127 are both covered.
    std::string px(2 * 3 * 4, '\0');
    for (size_t i = 0; i < px.size(); ++i) px[i] = (char)(i * 7);
    Add(s, B_FIGKIND_RASTER, {1, 2, 30, 20, 2, 3}, px);
    // The group has no geometry of its own. It is the eighth figure at the top of the sheet and
    // with its two children brings the total to ten, the count the node sequence test expects; a
    // figure added here changes that number.
    B_FigNode* grp = Add(s, B_FIGKIND_GROUP, {});
    std::vector<double> g1 = {0, 0, 1, 1}, g2 = {2, 2, 1};
    B_ObjCreateRec r1{0, BBATR_StdAttr{0x2001, 0, 1, 0, 0}, g1.data(), 4, nullptr, 0};
    B_ObjCreateRec r2{0, BBATR_StdAttr{0x2002, 0, 2, 0, 0}, g2.data(), 3, nullptr, 0};
    // Children are created with a last argument of 0, unlike the 1 that Add passes, and are then
    // linked under the group by bfigAppendChild.
    bfigAppendChild(grp, bobjCreate(s, B_FIGKIND_LINE, B_MSG_CREATE, &r1, 0));
    bfigAppendChild(grp, bobjCreate(s, B_FIGKIND_CIRCLE, B_MSG_CREATE, &r2, 0));
}

// Compares two nodes and, by calling itself, all their descendants. The text in where grows with
// the depth: "sheet plan#7/1" is the second child of the eighth figure walked on the sheet plan.
// Differences in single fields are reported and the comparison goes on.
inline void ExpectNodesEqual(const B_FigNode* a, const B_FigNode* b, const std::string& where)
{
    // Ends this call before a null node is read. An ASSERT returns from the function it stands in,
    // so the caller continues with its next node.
    ASSERT_TRUE(a && b) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->subKind, b->subKind) << where;
    EXPECT_EQ(a->grpNo, b->grpNo) << where;
    EXPECT_EQ(a->attr.layer, b->attr.layer) << where;
    EXPECT_EQ(a->attr.color, b->attr.color) << where;
    EXPECT_EQ(a->attr.lineType, b->attr.lineType) << where;
    EXPECT_EQ(a->attr.lineWidth, b->attr.lineWidth) << where;
    // Exact equality without a tolerance: geometry that was written and read back must give the
    // same doubles.
    EXPECT_EQ(a->geom, b->geom) << where;
    EXPECT_EQ(a->text, b->text) << where;
    // Must hold before the loop, which indexes both lists by the count of a.
    ASSERT_EQ(a->attrs.size(), b->attrs.size()) << where;
    for (size_t i = 0; i < a->attrs.size(); ++i) {
        EXPECT_EQ(a->attrs[i].no, b->attrs[i].no) << where;
        EXPECT_EQ(a->attrs[i].data, b->attrs[i].data) << where;
    }
    const B_FigNode* ca = a->child;
    const B_FigNode* cb = b->child;
    int i = 0;
    // The walk stops at the end of the shorter list; the check after it then demands that both
    // lists have ended.
    for (; ca && cb; ca = ca->next, cb = cb->next, ++i) ExpectNodesEqual(ca, cb, where + "/" + std::to_string(i));
    EXPECT_TRUE(!ca && !cb) << where << ": child counts differ";
}

inline void ExpectSheetFiguresEqual(BGB_CSheet* a, BGB_CSheet* b, const std::string& where)
{
    // Two walks run in step, so figures are matched by their position and a changed order shows as
    // differing fields.
    BFG_CWalkTop wa(a), wb(b);
    B_FigNode* na = wa.Next();
    B_FigNode* nb = wb.Next();
    int i = 0;
    for (; na && nb; na = wa.Next(), nb = wb.Next(), ++i) ExpectNodesEqual(na, nb, where + "#" + std::to_string(i));
    EXPECT_TRUE(!na && !nb) << where << ": figure counts differ";
}

}  // namespace drawtest

namespace drawtest {

// The sheets of two drawings, in order: names, scales, colours, figures.
inline void ExpectSheetsEqual(BGB_CZum* a, BGB_CZum* b)
{
    // Stops here on different counts, because the loop fetches sheets of b by the indexes of a.
    ASSERT_EQ(a->GetSheetCount(), b->GetSheetCount());
    for (int i = 0; i < a->GetSheetCount(); ++i) {
        BGB_CSheet* s = a->GetSheetAt(i);
        BGB_CSheet* t = b->GetSheetAt(i);
        EXPECT_STREQ(s->GetSheetName(), t->GetSheetName());
        EXPECT_EQ(s->HasOwnScale(), t->HasOwnScale());
        EXPECT_EQ(s->GetScale().numer, t->GetScale().numer);
        EXPECT_EQ(s->GetScale().denom, t->GetScale().denom);
        EXPECT_EQ(s->IsEnableColor(true), t->IsEnableColor(true));
        EXPECT_EQ(s->GetColor(true)[0], t->GetColor(true)[0]);
        ExpectSheetFiguresEqual(s, t, std::string("sheet ") + s->GetSheetName());
    }
}

inline void ExpectZumEqual(BGB_CZum* a, BGB_CZum* b)
{
    EXPECT_STREQ(a->GetZumenName(), b->GetZumenName());
    EXPECT_STREQ(a->GetNumber(), b->GetNumber());
    EXPECT_STREQ(a->GetAuthorName(), b->GetAuthorName());
    for (int k = 1; k <= 4; ++k) EXPECT_STREQ(a->GetDrawingKey(k), b->GetDrawingKey(k)) << k;
    EXPECT_STREQ(a->GetSourcePath(), b->GetSourcePath());
    EXPECT_EQ(a->GetHistoryKeeping(), b->GetHistoryKeeping());
    EXPECT_EQ(a->GetHistoryOption(), b->GetHistoryOption());
    EXPECT_EQ(a->GetEquipKind(), b->GetEquipKind());
    EXPECT_EQ(a->GetZumenScale().numer, b->GetZumenScale().numer);
    EXPECT_EQ(a->GetZumenScale().denom, b->GetZumenScale().denom);
    EXPECT_EQ(a->GetPaperSize(), b->GetPaperSize());
    EXPECT_EQ(a->GetPaperPlacement(), b->GetPaperPlacement());
    // Compares the raw bytes of the two areas, so even a difference in the last bit of a value
    // counts.
    EXPECT_EQ(memcmp(&a->GetPaperArea(), &b->GetPaperArea(), sizeof(tagRAREA)), 0);
    EXPECT_EQ(a->GetRangeKind(), b->GetRangeKind());
    EXPECT_EQ(a->GetPrintedCount(), b->GetPrintedCount());
    EXPECT_EQ(a->IsStill(), b->IsStill());
    EXPECT_EQ(a->IsHistWritten(), b->IsHistWritten());
    EXPECT_TRUE(a->LayersEqual(*b));
    ASSERT_EQ(a->GetHistCount(), b->GetHistCount());
    for (int i = 0; i < a->GetHistCount(); ++i) {
        const BGB_ZumHist* x = a->GetHistAt(i);
        const BGB_ZumHist* y = b->GetHistAt(i);
        EXPECT_EQ(x->edition, y->edition);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_STREQ(x->date, y->date);
        EXPECT_STREQ(x->time, y->time);
        EXPECT_STREQ(x->comment, y->comment);
    }
    // The two drawings hold different sheet objects, so the current sheet is compared by its
    // position and not by its pointer.
    EXPECT_EQ(a->IndexOfSheet(a->GetCurrentSheet()), b->IndexOfSheet(b->GetCurrentSheet()));
    ExpectSheetsEqual(a, b);
}

// A drawing with two sheets, named layers, history and texts.
inline void FillDrawing(BGB_CZum* z)
{
    z->SetZumenName("\x90\x7d\x96\xca drawing");
    z->SetNumber("A-12");
    z->SetAuthorName("author");
    z->SetDrawingKey("key one", 1);
    // Keys 2 and 3 stay unset, so the comparison of keys 1 to 4 covers unset ones as well.
    z->SetDrawingKey("key four", 4);
    z->SetSourcePath("C:\\src\\a.nxc");
    z->SetHistoryKeeping(1);
    z->SetHistoryOption(0x55);
    z->SetEquipKind(5);
    z->SetZumenScale(1, 50);
    z->SetPaperSize(2);
    z->SetPaperPlacement(3);
    z->SetPaperArea(tagRAREA{0, 0, 594, 420});
    z->SetRangeKind(2);
    z->SetPrintedCount(7);
    z->SetLayerName(bgbLayerKey(1, 0), "\x95\xc7 walls");
    z->SetLayerSts(bgbLayerKey(2, 3), BGB_LAYER_SHOW);
    z->SetCurrentLayer(bgbLayerKey(1, 0));
    z->SetActiveLayer(bgbLayerKey(2, 3));
    BGB_ZumHist h{};
    h.edition = 1;
    strcpy(h.name, "first");
    strcpy(h.date, "2026 112");
    strcpy(h.time, "0930");
    strcpy(h.comment, "made");
    z->SetZumHist(h);
    // A new edition number makes a second entry; setting edition 1 again would replace the first.
    h.edition = 2;
    // The line break in the comment must survive storing as well.
    strcpy(h.comment, "changed\r\nagain");
    z->SetZumHist(h);
    BGB_CSheet* s1 = binitSheetCreate(z, 1, "plan");
    AddEveryKind(s1);
    BGB_CSheet* s2 = binitSheetCreate(z, 0, "detail");
    // The second sheet has a scale of its own, 1:10, while the drawing has 1:50 and the first
    // sheet none of its own, so both states of HasOwnScale are met.
    BGB_Fraction f{1, 10};
    s2->SetScale(&f);
    s2->SetColor(BBATR_COLOR_RGB | 0x00FF00);
    Add(s2, B_FIGKIND_CIRCLE, {1, 2, 3});
    z->SetCurrentSheet(s2);
    // An untouched new drawing with its history entry written.
    z->SetStill(TRUE);
    z->SetHistWritten(TRUE);
}

// Drawings, folders and files of the tests.
struct Zum {
    BGB_CZum* z = bgbZumNew();
    // Runs at the end of the scope, also when an ASSERT leaves the test early.
    ~Zum() { bgbZumDelete(z); }
};

// A drawing known to the base libraries by its id (the objects kept per
// drawing, such as its raster images, need one).
struct RegisteredZum : Zum {
    // The base part is built first, so z exists when it is registered. Destruction runs the other
    // way round: the id is given up first and then the drawing is deleted.
    WORD id = bgbRegistZum(z);
    ~RegisteredZum() { bgbUnregistZum(id); }
};

// A folder of this test process, removed with what it holds.
struct TempDir {
    std::string dir;
    TempDir()
    {
        char t[MAX_PATH];
        GetTempPathA(MAX_PATH, t);
        // The process id keeps test processes running side by side in separate folders.
        dir = std::string(t) + "vq_drawing_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(GetTickCount()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    ~TempDir()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string p = dir + fd.cFileName;
                // DeleteFileA refuses read-only files, so the attribute is cleared first. The
                // search also returns "." and "..", on which the delete simply fails.
                SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(p.c_str());
            } while (FindNextFileA(h, &fd));
            // The search is closed before the folder is removed. RemoveDirectoryA takes empty
            // folders only, so a subfolder made by a test would keep the folder in place.
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
    }
    std::string operator+(const char* name) const { return dir + name; }
    int Count() const
    {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do {
            // Leaves out "." and ".." together with any subfolder, so an empty folder counts 0.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return n;
    }
};

inline std::vector<BYTE> Load(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    // Reads the raw bytes without skipping white space. A file that can't be opened gives an empty
    // vector, the same as an empty file.
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

// The file's bytes without the drawing record's group-number base, which
// grows by the groups written each time a drawing is saved again.
inline std::vector<BYTE> LoadFrame(const std::string& p)
{
    std::vector<BYTE> v = Load(p);
    // Clears the four bytes at 328 + 176 = 504. A file shorter than 508 bytes is returned as it
    // is.
    if (v.size() >= 328 + 180) memset(&v[328 + 176], 0, 4);
    return v;
}

inline void Save(const std::string& p, const std::vector<BYTE>& v)
{
    // An existing file is replaced whole, so saving a shortened version leaves no old tail.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write((const char*)v.data(), (std::streamsize)v.size());
}

}  // namespace drawtest
