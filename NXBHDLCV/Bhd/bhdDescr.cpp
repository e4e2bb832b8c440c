// Attribute describers of the chain-dimension kinds: the lines of the
// attribute dump for attributes 0, 1, 2 and 4, 5, 6 and 7. Every describer
// reads its record only within the size the driver gives.
#include "bhdOps.h"
#include "NXBCOMMN/BCM_CDebugFigAttr.h"
#include <cstring>

namespace {

// Each index here is the index of the output line in Describe. Format has printf rules, so %lf, %d
// and %s must match the argument given there. An entry moved on one side alone pairs a format with
// the wrong type.
const char* const k37[29] = {
    "名称　　　　　　： B_ATTRKEY_DIMDX  (拡張寸法線属性)",
    "はみ出し線長　　： %lf mm",
    "図形との間隔　　： %lf mm",
    "文字との間隔　　： %lf mm",
    "文字の行間      ： %lf mm",
    "先端記号の大きさ： %lf mm",
    "多重円ピッチ等  ： %lf mm",
    "位取り　　　　　： %d  (-n = 小数点以下第n桁)",
    "設計文字ﾊﾟﾀｰﾝ   ： %d 番",
    "実測文字ﾊﾟﾀｰﾝ   ： %d 番",
    "誤差文字ﾊﾟﾀｰﾝ   ： %d 番",
    "先端記号ﾊﾟﾀｰﾝ   ： %s ",
    "多重円個数      ： %d 個",
    "設計値単位      ： %s ",
    "実測値単位      ： %s ",
    "誤差値単位      ： %s ",
    "線幅               ： %d ",
    "文字の内／外ﾌﾗｸﾞ   ： %s",
    "カンマ編集の有無   ： %s",
    "小数点以下０編集   ： %s",
    "文字隠線の有無     ： %s",
    "任意角度の有無     ： %s",
    "設計値固定化か     ： %s",
    "実測括弧の有無     ： %s",
    "赤書きの表示/非表示： %s",
    "赤書き種別         ： %s",
    "符号付加するか     ： %s",
    "反転フラグ         ： %s",
    "センタリング       ： %s",
};
// Entry 0 is the title, and entries 1 to 18 are three groups of six for the design, measured and
// error texts. Entries 24 to 26 are alternatives of which one is used, so the 28 entries give 26
// lines.
const char* const k166[28] = {
    "名      称　： B_ATTRKEY_DIMSTRINGDX  (拡張寸法文字属性)",
    "設計文字 高さ： %lf mm",
    "設計文字 幅　： %lf mm",
    "設計文字 間隔： %lf mm",
    "設計文字 傾斜： %d  度",
    "設計値のﾌｫﾝﾄ ： %s",
    "設計文字 色  ： %d 番色",
    "実測文字 高さ： %lf mm",
    "実測文字 幅　： %lf mm",
    "実測文字 間隔： %lf mm",
    "実測文字 傾斜： %d  度",
    "実測値のﾌｫﾝﾄ ： %s",
    "実測文字 色  ： %d 番色",
    "誤差文字 高さ： %lf mm",
    "誤差文字 幅　： %lf mm",
    "誤差文字 間隔： %lf mm",
    "誤差文字 傾斜： %d  度",
    "誤差値のﾌｫﾝﾄ ： %s",
    "誤差文字 色  ： %d 番色",
    "文字角度              ： %lf mm",
    "寸法基準値            ： %lf mm",
    "小数点以下文字比率    ： %d ％",
    "文字が実寸か打出しか  ： %s",
    "寸法文字の銘版の有無  ： %s",
    "配置モード    ： 回転",
    "配置モード    ： 自動",
    "配置モード    ： 上向",
    "数値表示半角／全角    ： %s",
};
// Indexed by the tip type. TipName holds the same bound of 15, so the two must change together.
const char* const kTipNames[15] = {"多重円", "両矢印", "片矢印", "片水平矢印", "外寸", "△", "□", "○", "■", "▲", "●", "Ｓ字", "／", "unfilled arrow", "先端記号なし"};
const char* const kDispNames[3] = {"設計値のみ表示", "設計値と実測値を表示", "すべて表示"};
const char* const kRedNames[4] = {"横書き B_REDDISP_YOKO", "縦書き B_REDDISP_TATE", "上下   B_REDDISP_DOWN", "上     B_REDDISP_UP"};
// Shown in place of an empty font name.
const char kNullFont[] = "null     （=VELK ﾌｫﾝﾄとして処理されます）";
const char kAddLineName[] = "名        称　　： B_ATTRKEY_DIMADDSTRING　　　　（寸法付加文字属性）";
// Pairs of front and back text, so slot s uses entries 2s and 2s + 1.
const char* const kAddFormats[6] = {"設計値前置き文字：%s", "設計値後置き文字：%s", "実測値前置き文字：%s", "実測値後置き文字：%s", "誤差前置き文字  ：%s", "誤差後置き文字  ：%s"};
const char kAddSpanName[] = "名        称　　： B_ATTRKEY_DIMADDSTRINGMOTIF　（モチーフ別寸法付加文字属性）";
const char kIndent[] = "引出文字インデント： %lf mm";
const char kRelName[] = "名        称　　： B_ATTRKEY_DIMRELATION　（寸法拡張属性）";
const char kRelIso[] = "アイソメ種別　：%s", kRelIsoOn[] = "アイソメ", kRelIsoOff[] = "通常";
const char kRelRev[] = "重複時矢印反転：%s", kRelRevOn[] = "反転", kRelRevOff[] = "消去";
const char* const kCorrect[5] = {"取消線間隔：%f", "取消線色番号：%d", "取消線幅番号：%d", "訂正値文字列：%s", "訂正値色番号：%d"};
// Units count from 1 and the table from 0: unit 1 is "mm" and unit 5 is "km".
const char* const kUnitNames[5] = {"mm", "cm", "m", "inch", "km"};

// The upper half of the kind word carries other bits, so only the low 16 bits are compared.
BOOL IsLine(DWORD kind) { return bhdlIsLineKind((WORD)(kind & 0xFFFF)); }
BOOL IsSpan(DWORD kind) { return bhdlIsSpanKind((WORD)(kind & 0xFFFF)); }
const char* YesNo(BOOL b) { return b ? "有り" : "無し"; }
// A type outside the table gives an empty string, which keeps a damaged record from indexing past
// the names. DispName and RedName do the same.
const char* TipName(int t) { return (t >= 0 && t < 15) ? kTipNames[t] : ""; }
// Design and measured units know "km" (5); the error unit does not.
const char* UnitName(int u, BOOL km) { return (u >= 1 && u <= (km ? 5 : 4)) ? kUnitNames[u - 1] : ""; }
const char* DispName(int t) { return (t >= 0 && t < 3) ? kDispNames[t] : ""; }
const char* RedName(int t) { return (t >= 0 && t < 4) ? kRedNames[t] : ""; }

double Dbl(const BYTE* r, int off)
{
    // Copied byte by byte because a field of a raw record need not be aligned for a double. The
    // caller must have checked that off + 8 lies within the record.
    double v;
    memcpy(&v, r + off, 8);
    return v;
}

// The front and back texts of a 32-byte slot, bounded by the slot.
void Slot(const BYTE* r, int slot, char* front, char* back) { bhdlAddSlotGet((const char*)r + slot * BDM_ADDSTR_SLOT, front, back); }

class BCM_CDebugFigAttr_Implement37 : public BCM_CDebugFigAttr {
public:
    // Returns the number of lines filled, or 0 when the attribute, the figure kind or the size
    // does not fit. The caller's array must have room for 29 lines.
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD kind, DWORD, CString* lines) override
    {
        // The size is tested before the record is read, so a record that is too short gives no
        // lines.
        if (info.no != BHDL_ATTR_DIM || !IsLine(kind) || info.size < sizeof(B_FigAttrDimDX)) return 0;
        B_CFigAttrDimDX d;
        d.SetDimAttr(r, info.size);
    lines[0] = k37[0];
    lines[1].Format(k37[1], d.GetAddition());
    lines[2].Format(k37[2], d.GetDistFig());
    lines[3].Format(k37[3], d.GetDistPlan());
    lines[4].Format(k37[4], d.GetLineSpc());
    lines[5].Format(k37[5], d.GetTipSymSz());
    lines[6].Format(k37[6], d.GetTipPitch());
    lines[7].Format(k37[7], d.GetUnit());
    lines[8].Format(k37[8], d.GetSzTypePlan());
    lines[9].Format(k37[9], d.GetSzTypeMeas());
    lines[10].Format(k37[10], d.GetSzTypeError());
    lines[11].Format(k37[11], TipName(d.GetTipType()));
    lines[12].Format(k37[12], d.GetTipNum());
    lines[13].Format(k37[13], UnitName(d.GetUnitPlan(), TRUE));
    lines[14].Format(k37[14], UnitName(d.GetUnitMeas(), TRUE));
    // The error unit has no fifth name, so a value of 5 shows as empty here.
    lines[15].Format(k37[15], UnitName(d.GetUnitError(), FALSE));
    lines[16].Format(k37[16], d.GetLineWidth());
    lines[17].Format(k37[17], d.GetStrPos() ? "外側" : "内側");
    lines[18].Format(k37[18], YesNo(d.GetCommaEdit()));
    lines[19].Format(k37[19], YesNo(d.GetZeroEdit()));
    lines[20].Format(k37[20], YesNo(d.GetAuxHide()));
    lines[21].Format(k37[21], YesNo(d.GetStrDirect()));
    lines[22].Format(k37[22], d.GetStrFix() ? "固定" : "可変");
    lines[23].Format(k37[23], YesNo(d.GetParDisp()));
    lines[24].Format(k37[24], DispName(d.GetDispType()));
    lines[25].Format(k37[25], RedName(d.GetRedType()));
    lines[26].Format(k37[26], d.GetSignType() ? "する" : "しない");
    lines[27].Format(k37[27], d.GetRedReverse() ? "反転中" : "反転してない");
    lines[28].Format(k37[28], d.GetCentering() ? "中央" : "左寄せ");
        return 29;
    }
};

class BCM_CDebugFigAttr_Implement166 : public BCM_CDebugFigAttr {
public:
    // Takes most numbers straight from the record by offset and the fonts, form type, plate flag,
    // turn mode and character form from the attribute object. It needs room for 26 lines.
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD kind, DWORD, CString* lines) override
    {
        if (info.no != BHDL_ATTR_TEXT || !IsLine(kind) || info.size < sizeof(B_FigAttrDimStringDX)) return 0;
        B_CFigAttrDimDX d;
        d.SetDimStringAttr(r, info.size);
        auto font = [&](const std::string& f) { return f.empty() ? std::string(kNullFont) : f; };
        // The strings are held in an array so that the pointers given to Format below stay valid.
        const std::string fonts[3] = {font(d.GetFontPlan()), font(d.GetFontMeas()), font(d.GetFontError())};
        int n = 0;
        lines[n++] = k166[0];
        for (int i = 0; i < 3; ++i) {
            // The group of formats for one text kind: i = 1 gives entries 7 to 12.
            const char* const* f = k166 + 1 + 6 * i;
            // The three heights lie side by side, then the three widths, then the three spacings.
            // For i = 2 the offsets are 16, 40 and 64.
            lines[n++].Format(f[0], Dbl(r, 0 + 8 * i));
            lines[n++].Format(f[1], Dbl(r, 24 + 8 * i));
            lines[n++].Format(f[2], Dbl(r, 48 + 8 * i));
            // The slant is a signed byte, so 0xF1 is shown as -15 degrees. The colour two lines on
            // is read unsigned.
            lines[n++].Format(f[3], (int)(signed char)r[75 + i]);
            lines[n++].Format(f[4], fonts[i].c_str());
            lines[n++].Format(f[5], (int)r[72 + i]);
        }
        lines[n++].Format(k166[19], Dbl(r, 80));
        lines[n++].Format(k166[20], Dbl(r, 88));
        lines[n++].Format(k166[21], (int)r[104]);
        lines[n++].Format(k166[22], d.GetFormType() ? "実寸" : "打出し");
        lines[n++].Format(k166[23], d.GetProminent() ? "銘版有" : "銘版無");
        int turn = d.GetTurnMode();
        // One of the three arrangement lines is chosen: mode 0 takes entry 24, mode 1 entry 25,
        // and any other value entry 26.
        lines[n++] = k166[turn == 0 ? 24 : (turn == 1 ? 25 : 26)];
        lines[n++].Format(k166[27], d.GetStrForm() ? "全角" : "半角");
        return n;
    }
};

// Additional strings (attribute 2 or 4); two instances behave alike.
class BCM_CDebugFigAttr_AddString : public BCM_CDebugFigAttr {
public:
    // The number of slots depends on the figure. A line has three, for the design, measured and
    // error texts, and gives 7 lines. A span has a single one and gives 3.
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD kind, DWORD, CString* lines) override
    {
        if (info.no != BHDL_ATTR_ADDSTR && info.no != BHDL_ATTR_ADDSTR2) return 0;
        char f[BDM_ADDSTR_SLOT], b[BDM_ADDSTR_SLOT];
        if (IsLine(kind)) {
            // All three slots must be present, as the loop below reads each of them without a
            // further test.
            if (info.size < 3 * BDM_ADDSTR_SLOT) return 0;
            lines[0] = kAddLineName;
            for (int s = 0; s < 3; ++s) {
                Slot(r, s, f, b);
                lines[1 + 2 * s].Format(kAddFormats[2 * s], f);
                lines[2 + 2 * s].Format(kAddFormats[2 * s + 1], b);
            }
            return 7;
        }
        if (IsSpan(kind)) {
            if (info.size < BDM_ADDSTR_SLOT) return 0;
            Slot(r, 0, f, b);
            lines[0] = kAddSpanName;
            lines[1].Format(kAddFormats[0], f);
            lines[2].Format(kAddFormats[1], b);
            return 3;
        }
        return 0;
    }
};
class BCM_CDebugFigAttr_Implement262 : public BCM_CDebugFigAttr_AddString {};
class BCM_CDebugFigAttr_Implement356 : public BCM_CDebugFigAttr_AddString {};

class BCM_CDebugFigAttr_Implement330 : public BCM_CDebugFigAttr {
public:
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD kind, DWORD, CString* lines) override
    {
        // The record is a single double, so 8 bytes are enough. It is described on the continuous
        // dimension line and not on the other line kinds.
        if (info.no != BHDL_ATTR_INDENT || (kind & 0xFFFF) != B_FIGKIND_DIMC || info.size < 8) return 0;
        lines[0].Format(kIndent, Dbl(r, 0));
        return 1;
    }
};

class BCM_CDebugFigAttr_Implement460 : public BCM_CDebugFigAttr {
public:
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD, DWORD, CString* lines) override
    {
        // One byte is enough, since just the two lowest bits of the first byte are read. The
        // figure kind plays no part here.
        if (info.no != BHDL_ATTR_RELATION || info.size < 1) return 0;
        lines[0] = kRelName;
        // The bits are independent: a value of 3 shows both the isometric type and the reversal.
        lines[1].Format(kRelIso, (r[0] & 1) ? kRelIsoOn : kRelIsoOff);
        lines[2].Format(kRelRev, (r[0] & 2) ? kRelRevOn : kRelRevOff);
        return 3;
    }
};

class BCM_CDebugFigAttr_Implement424 : public BCM_CDebugFigAttr {
public:
    int Describe(const BYTE* r, const tagBFG_AttrInf& info, DWORD kind, DWORD, CString* lines) override
    {
        if (info.no != BHDL_ATTR_CORRECT || !IsSpan(kind)) return 0;
        B_CFigAttrDimCorrect c;
        // The record contains a text and so varies in length, which is why its size goes along
        // with it.
        c.SetCorrect(r, info.size);
        lines[0].Format(kCorrect[0], c.m_spacing);
        lines[1].Format(kCorrect[1], (int)c.m_strikeColor.GetNo());
        lines[2].Format(kCorrect[2], (int)c.m_strikeWidth.GetCompatibleNo());
        lines[3].Format(kCorrect[3], c.m_text.GetString());
        lines[4].Format(kCorrect[4], (int)c.m_valueColor.GetNo());
        return 5;
    }
};

// One static instance of each describer, private to this file through the unnamed namespace.
BCM_CDebugFigAttr_Implement37 s_describer37;
BCM_CDebugFigAttr_Implement166 s_describer166;
BCM_CDebugFigAttr_Implement262 s_describer262;
BCM_CDebugFigAttr_Implement330 s_describer330;
BCM_CDebugFigAttr_Implement356 s_describer356;
BCM_CDebugFigAttr_Implement424 s_describer424;
BCM_CDebugFigAttr_Implement460 s_describer460;

}  // namespace
