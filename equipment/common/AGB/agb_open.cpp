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
#include <cstring>

namespace {

class TextBuilder {
public:
    explicit TextBuilder(CString* out) : m_out(out) {}
    // One line "prefix + key=value" followed by "\n".
    void Line(const char* key, const char* fmt, ...)
    {
        CString v;
        va_list ap;
        va_start(ap, fmt);
        v.FormatV(fmt, ap);
        va_end(ap);
        *m_out += EQ_SETTINGS_PREFIX;
        *m_out += key;
        *m_out += "=";
        *m_out += v;
        *m_out += "\n";
    }
    void Text(const char* key, const ZGB_RecText& t)
    {
        if (!t.Empty())
            Line(key, "%s", t.s);
    }

private:
    CString* m_out;
};

CString Key(const char* name, int i)
{
    CString k;
    k.Format("%s(%d)", name, i);
    return k;
}

CString Key2(const char* name, int i, int j)
{
    CString k;
    k.Format("%s(%d)(%d)", name, i, j);
    return k;
}

int Rgb(ZGB_CColor c) { return (int)(c.GetRGB() & 0xFFFFFF); }

void Widths(TextBuilder& t, const ZGB_CShoki& s, const char* stem, int table, int i)
{
    static const char* const kNames[ZGB_LW_VALUES] = {"oIfLineW", "oIfLineM", "oIfLineS", "oIfLineTan",
                                                      "oIfLineTanFlg"};
    for (int j = 0; j < ZGB_LW_SLOTS; ++j)
        for (int k = 0; k < ZGB_LW_VALUES; ++k) {
            CString name = CString(stem) + kNames[k];
            t.Line(Key2(name, i, j), "%f", zgbLineWidthValue(zgbLineWidth(s.m_lineWidth, table, i, j, k)));
        }
}

void PipeSection(TextBuilder& t, const ZGB_CShoki& s)
{
    t.Line("CPyoto_Cnt", "%d", 60);
    for (int i = 0; i < 60; ++i) {
        const ZGB_CPyoto& y = s.m_pyoto[i];
        const BYTE* f = (const BYTE*)&y.fixed;
        const ZGB_CColor col = zgbYotoColor(y);
        t.Line(Key("CPyoto_fscHyoji", i), "%d", y.GetHyoji());
        t.Text(Key("CPyoto_szYotoName", i), zgbYotoName(y));
        t.Text(Key("CPyoto_szYotoKigo", i), ZGB_RecText(f + ZGB_PY_SYMBOL, ZGB_USAGE_SYMBOL_MAX));
        t.Line(Key("CPyoto_fscKigo", i), "%d", (int)f[ZGB_PY_KIGO]);
        t.Line(Key("CPyoto_scTyokuFig", i), "%d", (int)(signed char)f[ZGB_PY_TYOKU]);
        const int no = col.GetColorNo();
        if (no >= 1 && no <= 11)
            t.Line(Key("CPyoto_oIfColorNo", i), "%d", no);
        t.Line(Key("CPyoto_oIfColor", i), "0x%.6X", Rgb(col));
        t.Line(Key("CPyoto_oIfType", i), "%d", (int)zgbYotoType(y));
        t.Line(Key("CPyoto_sKroLayer", i), "%d", zgbLayerKey(y.GetLayerEx(), EQ_LAYER_KEY_HIGH));
        t.Line(Key("CPyoto_fscBunrui", i), "%d", (int)f[ZGB_PY_BUNRUI]);
        t.Text(Key("CPyoto_szKanName", i), ZGB_RecText(f + ZGB_PY_KANNAME, ZGB_USAGE_NAME_MAX));
        t.Text(Key("CPyoto_szKanCode", i), ZGB_RecText(f + ZGB_PY_KANCODE, ZGB_CODE_MAX));
        t.Text(Key("CPyoto_szTugiName", i), ZGB_RecText(f + ZGB_PY_TUGINAME, ZGB_USAGE_NAME_MAX));
        t.Text(Key("CPyoto_szTugiCode", i), ZGB_RecText(f + ZGB_PY_TUGICODE, ZGB_CODE_MAX));
        t.Line(Key("CPyoto_clPaintRGB", i), "0x%.6X", (int)(zgbRecGet<DWORD>(f, ZGB_PY_PAINTRGB) & 0xFFFFFF));
        t.Line(Key("CPyoto_bPaintFlg", i), "%d", (int)f[ZGB_PY_PAINTFLG]);
        t.Line(Key("CPyoto_bOsuiFlg", i), "%d", (int)f[ZGB_PY_OSUIFLG]);
        Widths(t, s, "CPyoto_Pipe_", 2, i);
    }
}

void DuctSection(TextBuilder& t, const ZGB_CShoki& s)
{
    t.Line("CDyoto_Cnt", "%d", 20);
    for (int i = 0; i < 20; ++i) {
        const ZGB_CDyoto& y = s.m_dyoto[i];
        const BYTE* f = (const BYTE*)&y.fixed;
        const ZGB_CColor col = zgbYotoColor(y);
        t.Line(Key("CDyoto_fscHyoji", i), "%d", y.GetHyoji());
        t.Text(Key("CDyoto_szYotoName", i), zgbYotoName(y));
        t.Text(Key("CDyoto_szYotoKigo", i), ZGB_RecText(f + ZGB_DY_SYMBOL, ZGB_USAGE_SYMBOL_MAX));
        t.Line(Key("CDyoto_fscKigo", i), "%d", (int)f[ZGB_DY_KIGO]);
        const int no = col.GetColorNo();
        if (no >= 1 && no <= 11)
            t.Line(Key("CDyoto_oIfColorNo", i), "%d", no);
        t.Line(Key("CDyoto_oIfColor", i), "0x%.6X", Rgb(col));
        t.Line(Key("CDyoto_oIfType", i), "%d", (int)zgbYotoType(y));
        t.Line(Key("CDyoto_sKroLayer", i), "%d", zgbLayerKey(y.GetLayerEx(), EQ_LAYER_KEY_HIGH));
        t.Line(Key("CDyoto_fscBunrui", i), "%d", (int)f[ZGB_DY_BUNRUI]);
        t.Text(Key("CDyoto_szKakuCode", i), ZGB_RecText(f + ZGB_DY_KAKUCODE, ZGB_CODE_MAX));
        t.Text(Key("CDyoto_szMaruCode", i), ZGB_RecText(f + ZGB_DY_MARUCODE, ZGB_CODE_MAX));
        t.Line(Key("CDyoto_clPaintRGB", i), "0x%.6X", (int)(zgbRecGet<DWORD>(f, ZGB_DY_PAINTRGB) & 0xFFFFFF));
        t.Line(Key("CDyoto_bPaintFlg", i), "%d", (int)f[ZGB_DY_PAINTFLG]);
#ifdef EQUIP_SANITARY
        Widths(t, s, "CDyoto_Maru_", 1, i);
#else
        static const char* const kNames[ZGB_LW_VALUES] = {"oIfLineW", "oIfLineM", "oIfLineS", "oIfLineTan",
                                                          "oIfLineTanFlg"};
        for (int j = 0; j < ZGB_LW_SLOTS; ++j)
            for (int tbl = 0; tbl < 2; ++tbl)
                for (int k = 0; k < ZGB_LW_VALUES; ++k) {
                    CString name = CString(tbl == 0 ? "CDyoto_Kaku_" : "CDyoto_Maru_") + kNames[k];
                    t.Line(Key2(name, i, j), "%f", zgbLineWidthValue(zgbLineWidth(s.m_lineWidth, tbl, i, j, k)));
                }
#endif
    }
}

void OtherSections(TextBuilder& t, const ZGB_CShoki& s)
{
    const BYTE* v2 = zgbDrawV200(s.m_draw);
    // automatic piping
    t.Line("CPjido_ucInsenType", "%d", (int)s.m_pjido.pjido.data[ZGB_PJ_INSENTYPE]);
    t.Line("CPjido_scHideWidthMode", "%d", (int)(signed char)v2[ZGB_D2_HIDEMODE]);
    t.Line("CPjido_oIfHideWidth", "%f", zgbLineWidthValue(zgbDrawHideWidth(s.m_draw)));
    t.Line("CPjido_wKakuKyokai", "%d", (int)zgbRecGet<WORD>(v2, ZGB_D2_KYOKAI));
    t.Line("CPjido_flKakuKyoku1", "%f", (double)zgbRecGet<float>(v2, ZGB_D2_KYOKU1));
    t.Line("CPjido_flKakuKyoku2", "%f", (double)zgbRecGet<float>(v2, ZGB_D2_KYOKU2));
    // string attributes
    t.Line("CBoki_dbHeight", "%f", zgbRecGet<double>(s.m_bokiStr.data, 0));
    t.Line("CBoki_dbWidth", "%f", zgbRecGet<double>(s.m_bokiStr.data, 8));
    t.Line("CBoki_dbColuSpc", "%f", zgbRecGet<double>(s.m_bokiStr.data, 16));
    // slabs
    t.Line("CDrawSlb_Cnt", "%d", 8);
    for (int i = 0; i < 8; ++i) {
        const BYTE* e = s.m_drawSlbV2[i].data;
        tagZ_LayerEx l;
        std::memcpy(&l, e, sizeof(l));
        t.Line(Key("CDrawSlb_sSlebLayer", i), "%d", zgbLayerKey(l, EQ_LAYER_KEY_HIGH));
        t.Line(Key("CDrawSlb_bHukasiMode", i), "%d", (int)e[2]);
        t.Line(Key("CDrawSlb_wHukashi", i), "%d", (int)zgbRecGet<WORD>(e, 4));
        t.Line(Key("CDrawSlb_wSizeUp", i), "%d", (int)zgbRecGet<WORD>(e, 6));
    }
    // other settings
    t.Line("CSonota_Cnt", "%d", 7);
    for (int i = 0; i < 7; ++i) {
        t.Line(Key("CSonota_swScale", i), "%d", (int)zgbSonotaScale(s.m_sonota[i]));
        t.Line(Key("CSonota_flDFlngW", i), "%f", zgbSonotaDFlngW(s.m_sonota[i]));
    }
    // drawing settings
    auto sc = [v2](int at) { return (int)(signed char)v2[at]; };
    t.Line("CDraw_scIpponkaFlg", "%d", sc(ZGB_D2_IPPONKA));
#ifdef EQUIP_SANITARY
    t.Line("CDraw_swMaxLen3", "%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN3));
    t.Line("CDraw_scKeijoFlg_Pipe2", "%d", sc(ZGB_D2_DKEIJO));
    t.Line("CDraw_scKeijoFlg_Haisui", "%d", sc(ZGB_D2_PKEIJO));
#else
    t.Line("CDraw_swMaxLen1", "%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN1));
    t.Line("CDraw_swMaxLen2", "%d", (int)zgbRecGet<short>(v2, ZGB_D2_MAXLEN2));
    t.Line("CDraw_scKeijoFlg_Kaku", "%d", sc(ZGB_D2_DKEIJO));
    t.Line("CDraw_scKeijoFlg_Pipe", "%d", sc(ZGB_D2_PKEIJO));
#endif
    t.Line("CDraw_scDDuctQuatElbowFlg", "%d", sc(ZGB_D2_DQUATELB));
    t.Line("CDraw_scDtoDDivFlg", "%d", sc(ZGB_D2_DTODDIV));
    t.Line("CDraw_scDtoSDivFlg", "%d", sc(ZGB_D2_DTOSDIV));
    t.Line("CDraw_scPipeElbFlg", "%d", sc(ZGB_D2_PIPEELB));
    t.Line("CDraw_scPipeBunFlg", "%d", sc(ZGB_D2_PIPEBUN));
#ifdef EQUIP_SANITARY
    t.Line("CDraw_scHaisElbFlg", "%d", sc(ZGB_D2_HAISELB));
    t.Line("CDraw_scHaisBunFlg", "%d", sc(ZGB_D2_HAISBUN));
#else
    t.Line("CDraw_scDrenElbFlg", "%d", sc(ZGB_D2_HAISELB));
    t.Line("CDraw_scDrenBunFlg", "%d", sc(ZGB_D2_HAISBUN));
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
    CString text;
    if (!shoki)
        return text;
    text = EQ_SETTINGS_TYPE;
    TextBuilder t(&text);
    PipeSection(t, *shoki);
    DuctSection(t, *shoki);
    OtherSections(t, *shoki);
    if (!text.IsEmpty())
        text = text.Left(text.GetLength() - 1);
    return text;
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
