// Figure information of the chain dimension lines for the property panel:
// the end-symbol rows, the common text rows, the design (and with the
// measured-value setting the measured and error) text rows, the name and
// the colours of the corrections.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lscvt.h"
#include "NXBCOMMN/BGB_CSys.h"
#include <cmath>
#include <cstdio>

namespace {

const char* kHeader = "================";

// f must hold exactly one conversion for a double; the text is cut at 63 characters.
std::string Fmt(const char* f, double v)
{
    char b[64];
    snprintf(b, sizeof(b), f, v);
    return b;
}

std::string FmtInt(const char* f, int v)
{
    char b[64];
    snprintf(b, sizeof(b), f, v);
    return b;
}

// A size rounded to four places, as text with at least one decimal.
std::string Size(double v)
{
    // Example: 2.00004 times 1e4 is 20000.4, rounded 20000, so r is 2; a text without a decimal
    // point then gets \".0\" appended.
    double r = std::round(v * 1e4) / 1e4;
    char b[64];
    if (!lscvtFdigit(r, 0, 0, ' ', b, sizeof(b))) return std::string();
    std::string s = b;
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// fmt is used only together with extra, so the two are either both set or both NULL.
struct TipRow {
    const char* name;
    const char* extra;   // label of the pitch row, or NULL
    const char* fmt;
};

// The end-symbol type is the index into the table, so the order of the rows must not change. Row 0
// is a placeholder, because the caller handles type 0 (filled dots) itself; a type outside 1 to 15
// gives NULL and no name row.
const TipRow* TipRowOf(int type)
{
    static const TipRow rows[16] = {
        {nullptr, nullptr, nullptr},      {"開矢印", "矢印角度", "%0.1f"}, {"上片矢印", "矢印角度", "%0.1f"},
        {"矢羽", "水平離れ", "%0.1f"},     {"内向矢印", "矢印角度", "%0.1f"}, {"空矢印", "矢印角度", "%0.1f"},
        {"空四角", nullptr, nullptr},      {"空丸", nullptr, nullptr},       {"塗潰し四角", nullptr, nullptr},
        {"塗潰し矢印", "矢印角度", "%0.1f"}, {"塗潰し丸", nullptr, nullptr},   {"波形", nullptr, nullptr},
        {"スラッシュ", nullptr, nullptr},  {"閉矢印", "矢印角度", "%0.1f"}, {"なし", nullptr, nullptr},
        {"丸", nullptr, nullptr},
    };
    return (type >= 1 && type <= 15) ? &rows[type] : nullptr;
}

// Rows of one text: i is 0 for the design, 1 for the measured and 2 for the error text.
void TextRows(BOB_CFigInfoParm* p, const B_CFigAttrDimDX& a, int i, double k)
{
    int st = i == 0 ? a.GetSzTypePlan() : (i == 1 ? a.GetSzTypeMeas() : a.GetSzTypeError());
    p->SetExtraInfo("パターン", st == 0 ? "任意" : BGB_sCSys.m_word.GetPatternName(st), 0);
    std::string font = i == 0 ? a.GetFontPlan() : (i == 1 ? a.GetFontMeas() : a.GetFontError());
    p->SetExtraInfo("フォント", font.c_str(), 0);
    // Sizes held at real scale are divided by the drawing's factor for display: a height of 300
    // with k = 100 is shown as 3. A factor of zero or less is ignored, which also keeps the
    // division valid.
    double f = a.GetFormType() && k > 0 ? k : 1.0;
    p->SetExtraInfo("高さ", Size(a.GetHeight(i) / f).c_str(), 0);
    p->SetExtraInfo("幅", Size(a.GetWidth(i) / f).c_str(), 0);
    p->SetExtraInfo("間隔", Size(a.GetSpacing(i) / f).c_str(), 0);
    int slant = a.GetSlant(i);
    // Vector fonts show the slant as an angle; for other fonts any slant other than 0 is only
    // reported as italic.
    std::string sl = bwoIsVectorFontName(font.c_str()) ? FmtInt("%d [度]", slant) : (slant != 0 ? "ｲﾀﾘｯｸ" : "0 [度]");
    p->SetExtraInfo("傾斜", sl.c_str(), 0);
}

}  // namespace

int bhdlcSubFigInfo(const BhdlCall& c)
{
    BOB_CFigInfoParm* p = (BOB_CFigInfoParm*)c.parameter;
    B_FigNode* fig = c.node;
    if (!p || !fig || !bhdlIsLineKind(fig->Kind())) return 0;
    WORD kind = fig->Kind();
    B_CFigAttrDimDX a(fig, BDM_MASK_ALL);
    double k = bhdlcZumScale(bhdlSheetOf(fig));
    // 1.
    p->SetDefault(fig);
    // 2. The end symbols.
    if (kind == B_FIGKIND_DIMC || kind == B_FIGKIND_DIMACC) {
        // The line-less kind has no dimension line and no end symbols, so this whole group is left
        // out for it.
        p->SetExtraInfo("はみ出し線長", Fmt("%0.1f", a.GetAddition()).c_str(), 0);
        int type = a.GetTipType();
        if (type == 0) {
            double sz = a.GetTipSymSz();
            int num = a.GetTipNum();
            // Only the exact pairs of count and radius have names: 1 with 0.25 is small, 2 with
            // 0.5 is large. A count of 2 with 0.25 matches neither and is listed with its layers
            // and radius.
            if (num == 1 && lgeoIsSame(sz, 0.25)) {
                p->SetExtraInfo("両端記号種類", "黒丸 小", 0);
            } else if (num == 2 && lgeoIsSame(sz, 0.5)) {
                p->SetExtraInfo("両端記号種類", "黒丸 大", 0);
            } else {
                p->SetExtraInfo("両端記号種類", "黒丸 任意", 0);
                p->SetExtraInfo("層数", FmtInt("%d重円", num).c_str(), 0);
                p->SetExtraInfo("半径", Fmt("%0.2f", sz).c_str(), 0);
            }
        } else if (const TipRow* r = TipRowOf(type)) {
            p->SetExtraInfo("両端記号種類", r->name, 0);
            if (r->extra) p->SetExtraInfo(r->extra, Fmt(r->fmt, a.GetTipPitch()).c_str(), 0);
        }
        // Type 0 has given its radius above and type 14 is no symbol, so neither gets a length
        // row.
        if (type != 0 && type != 14) p->SetExtraInfo("矢印長", Fmt("%0.1f", a.GetTipSymSz()).c_str(), 0);
    }
    // 3. The common text rows.
    p->SetExtraInfo("＜文字共通設定＞", kHeader, 0);
    p->SetExtraInfo("縮尺基準", a.GetFormType() ? "実寸" : "出力時基準", 0);
    BHDL_CDimMotifBase first;
    double angle = 0;
    // The angle comes from the design text of the first span, whose fourth geometry value is in
    // radians; 1.5708 is shown as 90.00. Without such a text it stays 0.
    if (first.SetDimMotif(fig, 0) && first.GetPlan() && first.GetPlan()->geom.size() >= 4)
        angle = first.GetPlan()->geom[3] * 180.0 / 3.14159265358979323846;
    p->SetExtraInfo("配置角度", Fmt("%.2f", angle).c_str(), 0);
    const char* basis = (kind == B_FIGKIND_DIMC || kind == B_FIGKIND_DIMSTR) ? "中央下"
                        : kind == B_FIGKIND_DIMACC                         ? "左中"
                                                                           : "不明";
    p->SetExtraInfo("基準", basis, 0);
    p->SetExtraInfo("文字比率", FmtInt("%d [％]", a.GetDecimalRat()).c_str(), 0);
    p->SetExtraInfo("方向", "横書き", 0);
    const char* order = "回転";
    // The line-less kind reports the default order whatever its turn mode.
    if (kind != B_FIGKIND_DIMSTR) {
        if (a.GetTurnMode() == 2) order = "正置";
        else if (a.GetTurnMode() == 1) order = "自動";
    }
    p->SetExtraInfo("文字並び", order, 0);
    p->SetExtraInfo("均等配置", "無効", 0);
    p->SetExtraInfo("文字背景", a.GetProminent() ? "非表示" : "表示", 0);
    // 4. and 5. The texts.
    BOOL measured = BGB_sCSys.m_bDimMeasureValue != 0;
    // The design text needs its own heading only when the measured and error blocks follow;
    // otherwise its rows stand directly under the common ones.
    if (measured) p->SetExtraInfo("＜設計値文字列＞", kHeader, 0);
    TextRows(p, a, 0, k);
    if (measured) {
        p->SetExtraInfo("＜実測値文字列＞", kHeader, 0);
        TextRows(p, a, 1, k);
        p->SetExtraInfo("＜誤差値文字列＞", kHeader, 0);
        TextRows(p, a, 2, k);
    }
    // 6.
    p->SetName(kind == B_FIGKIND_DIMC ? "連続寸法線" : kind == B_FIGKIND_DIMACC ? "累積寸法線" : "線無し寸法線");
    // 7. The colours of the corrections.
    for (B_FigNode* ch = fig->child; ch; ch = ch->next) {
        // The base polyline is a child of the line too; forms are skipped so that only spans are
        // asked for their correction.
        if (bhdlIsForm(ch)) continue;
        BHDL_DimcCorrectParm cr;
        bobjSend(ch, 0xC00004CEu, &cr);
        if (!cr.present) continue;
        p->SetColor(cr.strikeColor, 1);
        p->SetLineWidth(cr.strikeWidth, 1);
        p->SetColor(cr.valueColor, 1);
    }
    return 0;
}
