// SXF export of chain dimensions (584): linear-dimension features per span,
// the supplement of a line read from SXF, and group pictures; the file is
// read back feature by feature.
#include "hdl_fixture.h"
#include "NXBDRIVE/bcnvsink.h"
#include <fstream>
#include <sstream>

using namespace hdltest;

namespace {

// One numbered entity of the file: its number, its name and its arguments with the quotes taken
// off. The tests address arguments by position, so the order in the file is kept.
struct Feature {
    int no = 0;
    std::string name;
    std::vector<std::string> args;
};

// The feature comments of an SXF file of the SCADEC form.
std::vector<Feature> ReadFeatures(const std::string& doc)
{
    std::vector<Feature> out;
    size_t at = 0;
    // Each feature stands between an opening and a closing marker line; the search goes on from
    // the closing one. An opening marker without its closing one ends the reading, and the
    // features found so far are returned.
    while ((at = doc.find("/*SXF\r\n", at)) != std::string::npos) {
        at += 7;
        size_t end = doc.find("\r\nSXF*/", at);
        if (end == std::string::npos) break;
        std::string line = doc.substr(at, end - at);
        Feature f;
        size_t eq = line.find(" = "), open = line.find('(');
        // The line has the form #12 = name('a','b'): one character is skipped before the number,
        // and the name lies between " = " and the first parenthesis.
        f.no = atoi(line.c_str() + 1);
        f.name = line.substr(eq + 3, open - eq - 3);
        std::string cur;
        bool in = false;
        // Stopping one short of the end leaves out the closing parenthesis and keeps line[i + 1]
        // inside the string.
        for (size_t i = open + 1; i + 1 < line.size(); ++i) {
            char c = line[i];
            if (in) {
                // A doubled quote inside an argument is one literal quote, so it must be tested
                // before the closing quote: 'it''s','2' gives it's and 2.
                if (c == '\'' && line[i + 1] == '\'') {
                    cur += '\'';
                    ++i;
                } else if (c == '\'') {
                    in = false;
                } else {
                    cur += c;
                }
            } else if (c == '\'') {
                in = true;
            } else if (c == ',') {
                // Only a comma outside quotes separates arguments; commas inside them were already
                // taken as text.
                f.args.push_back(cur);
                cur.clear();
            }
        }
        // No comma follows the last argument, so it is added here. An empty list therefore gives
        // one empty argument, not none.
        f.args.push_back(cur);
        out.push_back(f);
        at = end;
    }
    return out;
}

// Keeps the file order, so index 0 is the first span's feature; an empty result shows that the
// name does not occur.
std::vector<Feature> Named(const std::vector<Feature>& all, const std::string& name)
{
    std::vector<Feature> out;
    for (const Feature& f : all)
        if (f.name == name) out.push_back(f);
    return out;
}

class Sxf : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    // Sends the line message 584, saves the result to a temporary file and parses what was
    // written. The raw text stays in doc until the next call replaces it.
    std::vector<Feature> Export(B_FigNode* line, int mode)
    {
        BOB_CMakeCnvSXFParm sxf(mode);
        EXPECT_EQ(bobjSend(line, 584, &sxf), 0);
        char dir[MAX_PATH], path[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        GetTempFileNameA(dir, "sxf", 0, path);
        EXPECT_TRUE(sxf.SaveFile(path));
        // Binary mode keeps the \r\n pairs that the markers and the header checks look for.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Windows refuses to delete a file still held open this way, so the stream is closed
        // first.
        in.close();
        DeleteFileA(path);
        doc = ss.str();
        return ReadFeatures(doc);
    }
    Drawing d;
    std::string doc;
};

TEST_F(Sxf, ContinuousLineWithSpansAndACorrection)
{
    LineSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    std::vector<Feature> all = Export(line, 1);
    EXPECT_EQ(doc.rfind("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');", 0), 0u);
    EXPECT_NE(doc.find("FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));"), std::string::npos);
    // The two closing lines are 9 and 19 characters with their line ends, 28 together.
    EXPECT_EQ(doc.substr(doc.size() - 28), "ENDSEC;\r\nEND-ISO-10303-21;\r\n");
    // The attribute definitions come before the first element.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].name, "layer_feature");
    EXPECT_EQ(all[0].args, (std::vector<std::string>{"L3-1", "1"}));
    EXPECT_EQ(all[1].name, "width_feature");
    std::vector<Feature> dims = Named(all, "linear_dim_feature");
    ASSERT_EQ(dims.size(), 2u);
    const std::vector<std::string>& a = dims[0].args;
    ASSERT_EQ(a.size(), 34u);
    // Field positions: 0-3 attributes, 4-7 dimension line, 8-14 and 15-21 extension lines, 22-26
    // and 27-31 end symbols, 32 length, 33 text.
    const char* expect[34] = {"1",         "6",         "1",         "2",                                          // attribute
                              "10.000000", "30.000000", "110.000000", "30.000000",                                 // dimension line
                              "1",         "10.000000", "18.500000", "10.000000", "20.000000", "10.000000", "32.000000",  // extension line 2
                              "1",         "110.000000", "18.500000", "110.000000", "20.000000", "110.000000", "32.000000",
                              "1",         "0",         "10.000000", "30.000000", "2.500000",                     // start symbol
                              "1",         "0",         "110.000000", "30.000000", "2.500000",                    // end symbol
                              "100.000000", "100"};
    for (int i = 0; i < 34; ++i) EXPECT_EQ(a[i], expect[i]) << "field " << i;
    // The second span starts where the first ends, at x = 110.
    EXPECT_EQ(dims[1].args[4], "110.000000");
    EXPECT_EQ(dims[1].args[33], "200");
    // After the first span's element: measured, error and corrected value,
    // then the two strike-out lines; the second span has no correction.
    std::vector<Feature> texts = Named(all, "text_string_feature");
    // Three texts from the corrected first span and two, measured and error, from the second.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].args[3], "99.5");
    EXPECT_EQ(texts[1].args[3], "-0.5");
    EXPECT_EQ(texts[2].args[3], "105");
    EXPECT_EQ(Named(all, "line_feature").size(), 2u);
    EXPECT_TRUE(dims[0].no < texts[0].no && texts[2].no < dims[1].no);
    EXPECT_TRUE(Named(all, "sfig_org_feature").empty());
}

TEST_F(Sxf, PicturesWhereTheLineIsNotExpressible)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    bfigNodeChild(bfigNodeChild(line, 2), 1)->attr.color = 9;   // second span, extension line 1
    std::vector<Feature> all = Export(line, 2);
    EXPECT_TRUE(Named(all, "linear_dim_feature").empty());
    // One differing colour in one span turns the whole line into a single picture, not just that
    // span.
    ASSERT_EQ(Named(all, "sfig_org_feature").size(), 1u);
    EXPECT_EQ(Named(all, "sfig_org_feature")[0].args[0], "G1");
    EXPECT_EQ(Named(all, "sfig_locate_feature").size(), 1u);
    EXPECT_FALSE(Named(all, "line_feature").empty());
    // In any other mode: still linear dimensions.
    EXPECT_EQ(Named(Export(line, 1), "linear_dim_feature").size(), 2u);

    // Colour words that differ but both have the top byte 0xA1 count as equal.
    for (B_FigNode* sp = bfigNodeChild(line, 1); sp; sp = sp->next)
        for (int e = 1; e <= 3; ++e) bfigNodeChild(sp, e)->attr.color = 0xA1000000u | (DWORD)(e + 4);
    // Element 0 needs a matching top byte too, as the comparison is not limited to elements 1 to
    // 3.
    for (B_FigNode* sp = bfigNodeChild(line, 1); sp; sp = sp->next) bfigNodeChild(sp, 0)->attr.color = 0xA1000007u;
    EXPECT_EQ(Named(Export(line, 2), "linear_dim_feature").size(), 2u);
    // The low bytes equal those set above for this element; only the top byte differs, and that
    // alone brings the picture back.
    bfigNodeChild(bfigNodeChild(line, 2), 1)->attr.color = 0xB1000005u;
    EXPECT_TRUE(Named(Export(line, 2), "linear_dim_feature").empty());

    // All dimension lines hidden: not expressible.
    LineSpec hidden;
    hidden.hideAux = TRUE;
    B_FigNode* l2 = MakeLine(d.sheet, hidden);
    EXPECT_EQ(Named(Export(l2, 2), "sfig_org_feature").size(), 1u);
    // Cumulative and line-less lines: always a group picture.
    for (WORD kind : {B_FIGKIND_DIMACC, B_FIGKIND_DIMSTR}) {
        LineSpec k;
        k.kind = kind;
        // Mode 1 gave linear dimensions even for mixed colours, so here the picture comes from the
        // kind of line alone.
        all = Export(MakeLine(d.sheet, k), 1);
        EXPECT_EQ(Named(all, "sfig_org_feature").size(), 1u) << kind;
        EXPECT_TRUE(Named(all, "linear_dim_feature").empty()) << kind;
    }
}

TEST_F(Sxf, HiddenExtensionLinesAndSupplements)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    BHDL_CDimMotifBase o;
    // Spans count from 0 here, but from 1 in bfigNodeChild.
    o.SetDimMotif(line, 0);
    o.HidePull1(1);
    std::vector<Feature> dims = Named(Export(line, 1), "linear_dim_feature");
    ASSERT_EQ(dims.size(), 2u);
    // A hidden extension line keeps its seven fields, a 0 flag and six zero coordinates, so the
    // later positions do not shift.
    for (int i = 15; i < 22; ++i) EXPECT_EQ(dims[0].args[i], i == 15 ? "0" : "0.000000") << i;
    EXPECT_EQ(dims[0].args[8], "1");

    // A line from SXF writes its supplement and nothing else.
    BSXF_CsSuppliment sup{"linear_dim_feature", "'7','8'"};
    ASSERT_TRUE(bsxfSupplimentSet(line, sup));
    std::vector<Feature> all = Export(line, 2);
    dims = Named(all, "linear_dim_feature");
    ASSERT_EQ(dims.size(), 1u);
    // Four leading fields and the two of the supplement, which therefore starts at index 4.
    EXPECT_EQ(dims[0].args.size(), 6u);
    EXPECT_EQ(dims[0].args[4], "7");
    EXPECT_TRUE(Named(all, "text_string_feature").empty());
    EXPECT_TRUE(Named(all, "sfig_org_feature").empty());
}

}  // namespace
