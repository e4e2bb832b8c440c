// The open-drawing callback of a Velk drawing and the settings text it
// hands to the converter.
#include "AGB/agb_rec.h"
#include "AGB/AGB_CSys.h"
#include "BRENORST/lmemfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The lines of a settings text, made straight into one growing text.
class TextBuilder {
public:
    explicit TextBuilder(std::string& out) : m_out(out) {}
    // One line: the build's key prefix, then the key=value the form makes
    // of the arguments, then "\n".
    void Line(const char* fmt, ...)
    {
        va_list ap;
        va_start(ap, fmt);
        m_out += EQ_SETTINGS_PREFIX;
        char small[256];
        va_list again;
        va_copy(again, ap);
        const int n = std::vsnprintf(small, sizeof small, fmt, ap);
        if (n > 0 && n < (int)sizeof small) {
            m_out.append(small, (size_t)n);
        } else if (n > 0) {
            const size_t at = m_out.size();
            m_out.resize(at + (size_t)n + 1);
            std::vsnprintf(&m_out[at], (size_t)n + 1, fmt, again);
            m_out.resize(at + (size_t)n);
        }
        va_end(again);
        va_end(ap);
        m_out += '\n';
    }
    // A line of width values (most of the text): "stem name(i)(j)=" and the
    // value as "%f" gives it (both are exact: six decimals of the value's
    // correctly rounded decimal form), made without a format walk.
    void Width(const char* stem, const char* name, int i, int j, double v)
    {
        char b[80];
        char* p = b;
        char* const end = b + sizeof b;
        *p++ = '(';
        p = std::to_chars(p, end, i).ptr;
        *p++ = ')';
        *p++ = '(';
        p = std::to_chars(p, end, j).ptr;
        *p++ = ')';
        *p++ = '=';
        const std::to_chars_result r =
            std::isfinite(v) ? std::to_chars(p, end, v, std::chars_format::fixed, 6) : std::to_chars_result{p, std::errc::value_too_large};
        if (r.ec != std::errc()) {
            *p = 0;
            Line("%s%s%s%f", stem, name, b, v);
            return;
        }
        m_out += EQ_SETTINGS_PREFIX;
        m_out += stem;
        m_out += name;
        m_out.append(b, (size_t)(r.ptr - b));
        m_out += '\n';
    }
    // A text line of usage i, left out when the text is empty.
    void Text(const char* fmt, int i, const ZGB_RecText& t)
    {
        if (!t.Empty())
            Line(fmt, i, t.s);
    }

private:
    std::string& m_out;
};

int Rgb(ZGB_CColor c) { return (int)(c.GetRGB() & 0xFFFFFF); }

const char* const kWidthNames[ZGB_LW_VALUES] = {"oIfLineW", "oIfLineM", "oIfLineS", "oIfLineTan", "oIfLineTanFlg"};

// The widths W, M, S, Tan and TanFlg of line-width table `table` at usage
// i, slot by slot, under the keys of stem ("CPyoto_Pipe_" ...).
void Widths(TextBuilder& t, const ZGB_CShoki& s, const char* stem, int table, int i, int j)
{
    for (int k = 0; k < ZGB_LW_VALUES; ++k)
        t.Width(stem, kWidthNames[k], i, j, zgbLineWidthValue(zgbLineWidth(s.m_lineWidth, table, i, j, k)));
}

// Where the lines of a pipe or duct usage differ: the key stem and the
// offsets of the fields in the usage's fixed part.
struct UsageFields {
    const char* stem;  // "CPyoto_" or "CDyoto_"
    int symbol, kigo, bunrui, paintRgb, paintFlg;
};
const UsageFields kPipeFields = {"CPyoto_", ZGB_PY_SYMBOL, ZGB_PY_KIGO, ZGB_PY_BUNRUI, ZGB_PY_PAINTRGB, ZGB_PY_PAINTFLG};
const UsageFields kDuctFields = {"CDyoto_", ZGB_DY_SYMBOL, ZGB_DY_KIGO, ZGB_DY_BUNRUI, ZGB_DY_PAINTRGB, ZGB_DY_PAINTFLG};

// Shown flag, name, symbol and symbol kind.
template <class Y> void UsageHead(TextBuilder& t, const UsageFields& u, int i, const Y& y)
{
    const BYTE* f = (const BYTE*)&y.fixed;
    t.Line("%sfscHyoji(%d)=%d", u.stem, i, y.GetHyoji());
    const ZGB_RecText name = zgbYotoName(y);
    if (!name.Empty())
        t.Line("%sszYotoName(%d)=%s", u.stem, i, name.s);
    const ZGB_RecText symbol(f + u.symbol, ZGB_USAGE_SYMBOL_MAX);
    if (!symbol.Empty())
        t.Line("%sszYotoKigo(%d)=%s", u.stem, i, symbol.s);
    t.Line("%sfscKigo(%d)=%d", u.stem, i, (int)f[u.kigo]);
}

// Colour number (1 to 11 only), colour, line type, layer key and
// classification.
template <class Y> void UsageLook(TextBuilder& t, const UsageFields& u, int i, const Y& y)
{
    const BYTE* f = (const BYTE*)&y.fixed;
    const ZGB_CColor col = zgbYotoColor(y);
    const int no = col.GetColorNo();
    if (no >= 1 && no <= 11)
        t.Line("%soIfColorNo(%d)=%d", u.stem, i, no);
    t.Line("%soIfColor(%d)=0x%.6X", u.stem, i, Rgb(col));
    t.Line("%soIfType(%d)=%d", u.stem, i, (int)zgbYotoType(y));
    t.Line("%ssKroLayer(%d)=%d", u.stem, i, zgbLayerKey(y.GetLayerEx(), EQ_LAYER_KEY_HIGH));
    t.Line("%sfscBunrui(%d)=%d", u.stem, i, (int)f[u.bunrui]);
}

// Paint colour and paint flag.
template <class Y> void UsagePaint(TextBuilder& t, const UsageFields& u, int i, const Y& y)
{
    const BYTE* f = (const BYTE*)&y.fixed;
    t.Line("%sclPaintRGB(%d)=0x%.6X", u.stem, i, (int)(zgbRecGet<DWORD>(f, u.paintRgb) & 0xFFFFFF));
    t.Line("%sbPaintFlg(%d)=%d", u.stem, i, (int)f[u.paintFlg]);
}

void PipeSection(TextBuilder& t, const ZGB_CShoki& s)
{
    t.Line("CPyoto_Cnt=%d", 60);
    for (int i = 0; i < 60; ++i) {
        const ZGB_CPyoto& y = s.m_pyoto[i];
        const BYTE* f = (const BYTE*)&y.fixed;
        UsageHead(t, kPipeFields, i, y);
        t.Line("CPyoto_scTyokuFig(%d)=%d", i, (int)(signed char)f[ZGB_PY_TYOKU]);
        UsageLook(t, kPipeFields, i, y);
        t.Text("CPyoto_szKanName(%d)=%s", i, ZGB_RecText(f + ZGB_PY_KANNAME, ZGB_USAGE_NAME_MAX));
        t.Text("CPyoto_szKanCode(%d)=%s", i, ZGB_RecText(f + ZGB_PY_KANCODE, ZGB_CODE_MAX));
        t.Text("CPyoto_szTugiName(%d)=%s", i, ZGB_RecText(f + ZGB_PY_TUGINAME, ZGB_USAGE_NAME_MAX));
        t.Text("CPyoto_szTugiCode(%d)=%s", i, ZGB_RecText(f + ZGB_PY_TUGICODE, ZGB_CODE_MAX));
        UsagePaint(t, kPipeFields, i, y);
        t.Line("CPyoto_bOsuiFlg(%d)=%d", i, (int)f[ZGB_PY_OSUIFLG]);
        for (int j = 0; j < ZGB_LW_SLOTS; ++j)
            Widths(t, s, "CPyoto_Pipe_", 2, i, j);
    }
}

void DuctSection(TextBuilder& t, const ZGB_CShoki& s)
{
    t.Line("CDyoto_Cnt=%d", 20);
    for (int i = 0; i < 20; ++i) {
        const ZGB_CDyoto& y = s.m_dyoto[i];
        const BYTE* f = (const BYTE*)&y.fixed;
        UsageHead(t, kDuctFields, i, y);
        UsageLook(t, kDuctFields, i, y);
        t.Text("CDyoto_szKakuCode(%d)=%s", i, ZGB_RecText(f + ZGB_DY_KAKUCODE, ZGB_CODE_MAX));
        t.Text("CDyoto_szMaruCode(%d)=%s", i, ZGB_RecText(f + ZGB_DY_MARUCODE, ZGB_CODE_MAX));
        UsagePaint(t, kDuctFields, i, y);
        // widths of the rectangular ducts (table 0) and the round ducts
        // (table 1) slot by slot; the sanitary build has only round ducts
        for (int j = 0; j < ZGB_LW_SLOTS; ++j) {
#ifndef EQUIP_SANITARY
            Widths(t, s, "CDyoto_Kaku_", 0, i, j);
#endif
            Widths(t, s, "CDyoto_Maru_", 1, i, j);
        }
    }
}

void OtherSections(TextBuilder& t, const ZGB_CShoki& s)
{
    const BYTE* v2 = zgbDrawV200(s.m_draw);
    // automatic piping
    t.Line("CPjido_ucInsenType=%d", (int)s.m_pjido.pjido.data[ZGB_PJ_INSENTYPE]);
    t.Line("CPjido_scHideWidthMode=%d", (int)(signed char)v2[ZGB_D2_HIDEMODE]);
    t.Line("CPjido_oIfHideWidth=%f", zgbLineWidthValue(zgbDrawHideWidth(s.m_draw)));
    t.Line("CPjido_wKakuKyokai=%d", (int)zgbRecGet<WORD>(v2, ZGB_D2_KYOKAI));
    t.Line("CPjido_flKakuKyoku1=%f", (double)zgbRecGet<float>(v2, ZGB_D2_KYOKU1));
    t.Line("CPjido_flKakuKyoku2=%f", (double)zgbRecGet<float>(v2, ZGB_D2_KYOKU2));
    // string attributes
    t.Line("CBoki_dbHeight=%f", zgbRecGet<double>(s.m_bokiStr.data, 0));
    t.Line("CBoki_dbWidth=%f", zgbRecGet<double>(s.m_bokiStr.data, 8));
    t.Line("CBoki_dbColuSpc=%f", zgbRecGet<double>(s.m_bokiStr.data, 16));
    // slabs
    t.Line("CDrawSlb_Cnt=%d", 8);
    for (int i = 0; i < 8; ++i) {
        const BYTE* e = s.m_drawSlbV2[i].data;
        tagZ_LayerEx l;
        std::memcpy(&l, e, sizeof(l));
        t.Line("CDrawSlb_sSlebLayer(%d)=%d", i, zgbLayerKey(l, EQ_LAYER_KEY_HIGH));
        t.Line("CDrawSlb_bHukasiMode(%d)=%d", i, (int)e[2]);
        t.Line("CDrawSlb_wHukashi(%d)=%d", i, (int)zgbRecGet<WORD>(e, 4));
        t.Line("CDrawSlb_wSizeUp(%d)=%d", i, (int)zgbRecGet<WORD>(e, 6));
    }
    // other settings
    t.Line("CSonota_Cnt=%d", 7);
    for (int i = 0; i < 7; ++i) {
        t.Line("CSonota_swScale(%d)=%d", i, (int)zgbSonotaScale(s.m_sonota[i]));
        t.Line("CSonota_flDFlngW(%d)=%f", i, zgbSonotaDFlngW(s.m_sonota[i]));
    }
    // drawing settings
    auto sc = [v2](int at) { return (int)(signed char)v2[at]; };
    t.Line("CDraw_scIpponkaFlg=%d", sc(ZGB_D2_IPPONKA));
#ifdef EQUIP_SANITARY
    t.Line("CDraw_swMaxLen3=%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN3));
    t.Line("CDraw_scKeijoFlg_Pipe2=%d", sc(ZGB_D2_DKEIJO));
    t.Line("CDraw_scKeijoFlg_Haisui=%d", sc(ZGB_D2_PKEIJO));
#else
    t.Line("CDraw_swMaxLen1=%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN1));
    t.Line("CDraw_swMaxLen2=%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN2));
    t.Line("CDraw_scKeijoFlg_Kaku=%d", sc(ZGB_D2_DKEIJO));
    t.Line("CDraw_scKeijoFlg_Pipe=%d", sc(ZGB_D2_PKEIJO));
#endif
    t.Line("CDraw_scDDuctQuatElbowFlg=%d", sc(ZGB_D2_DQUATELB));
    t.Line("CDraw_scDtoDDivFlg=%d", sc(ZGB_D2_DTODDIV));
    t.Line("CDraw_scDtoSDivFlg=%d", sc(ZGB_D2_DTOSDIV));
    t.Line("CDraw_scPipeElbFlg=%d", sc(ZGB_D2_PIPEELB));
    t.Line("CDraw_scPipeBunFlg=%d", sc(ZGB_D2_PIPEBUN));
#ifdef EQUIP_SANITARY
    t.Line("CDraw_scHaisElbFlg=%d", sc(ZGB_D2_HAISELB));
    t.Line("CDraw_scHaisBunFlg=%d", sc(ZGB_D2_HAISBUN));
#else
    t.Line("CDraw_scDrenElbFlg=%d", sc(ZGB_D2_HAISELB));
    t.Line("CDraw_scDrenBunFlg=%d", sc(ZGB_D2_HAISBUN));
#endif
}

// Appends the drawing's text to the parameter: false for no settings.
bool AppendText(BOP_CallBackParmOxel* parm, const ZGB_CShoki* shoki)
{
    if (!shoki)
        return false;
    parm->Append(8, EQUIP_KIND, agbZmnMakeSettingsText(shoki));
    return true;
}

} // namespace

CString agbZmnMakeSettingsText(const ZGB_CShoki* shoki)
{
    if (!shoki)
        return CString();
    std::string text;
    text.reserve(256 * 1024);
    text = EQ_SETTINGS_TYPE;
    TextBuilder t(text);
    PipeSection(t, *shoki);
    DuctSection(t, *shoki);
    OtherSections(t, *shoki);
    // no line break at the end
    text.pop_back();
    return CString(text.c_str(), (int)text.size());
}

bool agbZmnOpenVelkCallBack(BOP_CallBackParmOxel* parm)
{
    if (!parm || !parm->m_pZum)
        return false;
    BGB_CZum* zum = parm->m_pZum;
    const WORD zid = zum->GetId();

    if (zid != 0 && zid < AGB_sCSys.m_drawings.GetSize() && AGB_sCSys.m_drawings[zid])
        return AppendText(parm, &((AGB_CZum*)AGB_sCSys.m_drawings[zid])->m_shoki);

    // Without a record: read the drawing's raw block on the spot, inside a
    // drawing start and end of its own.
    const std::vector<BYTE>* raw = zum->GetEquipBlock(EQUIP_KIND);
    if (!raw)
        return false;
    HLMEMFILE h = lmemfileCreate((DWORD)raw->size() + 16, 1024);
    if (!h)
        return false;
    struct Handle {
        HLMEMFILE h;
        ~Handle() { lmemfileDestroy(h); }
    } handle{h};
    if ((!raw->empty() && !lmemfileWrite(h, raw->data(), (DWORD)raw->size())) || !lmemfileRewind(h))
        return false;

    B_CFSEQ seq;
    if (!seq.Create(B_FSEQ_MEM, h, 0x10000, 0))
        return false;
    const int started = agblZumInit(zid, 0);
    // The drawing start is ended on every path, also when it failed after
    // making its record.
    struct Started {
        WORD zid;
        bool on;
        ~Started() { if (on) agblZumExit(zid, 0); }
    } guard{zid, started != 0 || (zid < AGB_sCSys.m_drawings.GetSize() && AGB_sCSys.m_drawings[zid])};
    if (!started)
        return false;
    BCM_CVersion none;
    bool appended = false;
    if (agblReadZum(nullptr, none, zum, &seq, 0, lmemfileGetSize(h)) == 1) {
        AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
        appended = rec && AppendText(parm, &rec->m_shoki);
    }
    seq.Destroy();
    return appended;
}
