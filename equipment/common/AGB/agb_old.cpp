// Equipment records of older versions: the corrections made while a block
// is read (per record and after the record pass) and the adjustments of the
// record images written at save level 2, wired into the record stream's
// conversion hooks (agb_rec.h).
//
// The sheet scales these steps compare are those of the drawing being read
// or written (the base libraries' current drawing while they read one): a
// sheet's own scale, else its drawing's, as the denominator over the
// numerator of the scale; the current sheet scale is that of the drawing's
// current sheet (the drawing's scale without one), cut to a 16-bit integer.
#include "AGB/agb_rec.h"
#include "AGB/AGB_CSys.h"
#include "afl/afl_hyojun.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// --- sheet scales of the drawing --------------------------------------------

double ScaleValue(const BGB_Fraction& f) { return f.numer > 0 ? (double)f.denom / (double)f.numer : 0.0; }

class Scales {
public:
    explicit Scales(const AGB_CZum* rec) : m_z(bgbZidToPtr(rec->m_wZid)) {}
    short Current() const
    {
        if (!m_z)
            return 0;
        const BGB_CSheet* s = m_z->GetCurrentSheet();
        return (short)(s ? ScaleValue(s->GetScale()) : ScaleValue(m_z->GetZumenScale()));
    }
    // The largest sheet scale above k (0 when none).
    double LargestAbove(double k) const
    {
        double m = 0.0;
        for (int i = 0; m_z && i < m_z->GetSheetCount(); ++i) {
            const double v = ScaleValue(m_z->GetSheetAt(i)->GetScale());
            if (v > k && v > m)
                m = v;
        }
        return m;
    }
    // Whether a sheet has a scale from 51 to k, or no sheet one above k.
    bool KeepsBase(double k) const
    {
        bool within = false, above = false;
        for (int i = 0; m_z && i < m_z->GetSheetCount(); ++i) {
            const double v = ScaleValue(m_z->GetSheetAt(i)->GetScale());
            within = within || (v >= 51 && v <= k);
            above = above || v > k;
        }
        return within || !above;
    }

private:
    BGB_CZum* m_z;
};

short Scale(const ZGB_CSonota& e) { return zgbSonotaScale(e); }

// --- the old-format pipe table ----------------------------------------------

struct OldPipeRow {
    DWORD cls;
    char pipe[5];
    char joint[7];
};
static_assert(sizeof(OldPipeRow) == 16, "old pipe row");

struct OldPipeGroup {
    std::initializer_list<int> classes;
    std::initializer_list<const char*> pairs;  // "PIPE/JOIN"
};

const OldPipeGroup kOldPipeGroups[] = {
    {{2}, {"SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "PVLP/JDVP", "PVLP/JVLP", "PTMP/JTMP"}},
    {{3, 5}, {"GPVC/JVLP", "HIVP/JTSP", "HIVP/JVLP", "GPVD/JVLP", "PS01/JSYO", "PPEP/JVLP", "PFLG/JFVP"}},
    {{6, 7}, {"DOUL/JDOU", "PS01/JSYO", "HTLP/JHTL", "PFLG/JFVP"}},
    {{8}, {"DOUL/JDOU", "PS01/JSYO", "HTLP/JHTL"}},
    {{13, 14, 27},
     {"SGPB/JNEJ", "SGPB/JVLP", "SGPB/JYOS", "STP4/JNEJ", "STP4/JVLP", "STP4/JYOS", "PS01/JSYO", "PFLG/JFVP"}},
    {{15, 16, 17, 18, 19, 20, 22, 23},
     {"SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "PS01/JSYO", "SGPB/JNEJ", "SGPB/JVLP", "SGPB/JYOS", "PFLG/JFVP"}},
    {{24},
     {"SGPW/JMDJ", "SGPW/JDRN", "SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "PVLP/JDVP", "PVLP/JVLP", "PTMP/JTMP",
      "PFLG/JFVP"}},
    {{25},
     {"SGPB/JNEJ", "SGPB/JVLP", "SGPB/JYOS", "GPLP/JVLP", "SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "PFLG/JFVP"}},
    {{26}, {"SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "PVLP/JDVP", "PVLP/JVLP", "PTMP/JTMP"}},
    {{29},
     {"PSGP/JNEJ", "PSGP/JYOS", "PSGP/JDRN", "SGPW/JNEJ", "SGPW/JVLP", "SGPW/JYOS", "SGPB/JNEJ", "SGPB/JVLP",
      "SGPB/JYOS", "STP4/JNEJ", "STP4/JVLP", "STP4/JYOS", "PVLP/JVLP", "HIVP/JVLP", "PTMP/JTMP", "GPVC/JVLP",
      "GPVD/JVLP", "DVLP/JMDJ", "DVLP/JDRN", "DVLP/JVLP", "HTLP/JHTL", "GPLP/JVLP", "PPEP/JVLP", "PS01/JSYO",
      "PCDM/JCDM", "PCNM/JCNM", "DOUL/JDOU", "PFLG/JFVP"}},
};

// The 170 rows in the order listed, each class's rows in turn.
const std::vector<OldPipeRow>& OldPipeTable()
{
    static const std::vector<OldPipeRow> rows = [] {
        std::vector<OldPipeRow> v;
        for (const OldPipeGroup& g : kOldPipeGroups)
            for (int c : g.classes)
                for (const char* pair : g.pairs) {
                    OldPipeRow r;
                    std::memset(&r, 0, sizeof(r));
                    r.cls = (DWORD)c;
                    std::memcpy(r.pipe, pair, 4);
                    std::memcpy(r.joint, pair + 5, 4);
                    v.push_back(r);
                }
        return v;
    }();
    return rows;
}

// How the older format knows a pipe usage: 2 pipe and joint, 1 the pipe
// only (with another joint), 0 not its pipe.
int OldFormatKnows(DWORD cls, const char* pipe, const char* joint)
{
    int known = 0;
    for (const OldPipeRow& r : OldPipeTable()) {
        if (r.cls != cls || std::strcmp(r.pipe, pipe) != 0)
            continue;
        if (std::strcmp(r.joint, joint) == 0)
            return 2;
        known = 1;
    }
    return known;
}

// --- state of the block being read --------------------------------------------

short s_sonotaScale4;                           // entry 4's scale before the other-settings record
BYTE s_drawV200[ZGB_DR_V200_SIZE];              // the v2.00 part before its record
DWORD s_drawHideWidth;

void AutoJoints(ZGB_CShoki& s) { zgbPjidoSetAutoJoint(s.m_pjido, 1, "JNEJ", "JYOS", 50); }

void SonotaOfOldVersions(AGB_CZum* rec, const tagAGB_SeqFlags& f)
{
    ZGB_CShoki& s = rec->m_shoki;
    ZGB_CSonota* e = s.m_sonota;
    if (f.P) {
        const short k = s_sonotaScale4;
        const Scales sc(rec);
        const short c = sc.Current();
        const ZGB_CSonota record4 = e[4];
        const auto refresh = [&](int i) {
            const short own = Scale(e[i]);
            e[i] = record4;
            zgbSonotaSetScale(e[i], own);
            zgbSonotaSetReiR(e[i], 3);
        };
        if (k < c) {
            refresh(5);
            if (Scale(e[5]) < c)
                refresh(6);
        } else {
            const double m = sc.LargestAbove(k);
            if (k < m && Scale(e[5]) >= m) {
                e[5] = record4;
                zgbSonotaSetScale(e[5], k);
                zgbSonotaSetReiR(e[5], 3);
            } else if (Scale(e[6]) <= m) {
                refresh(5);
                refresh(6);
            }
        }
        zgbSonotaSetScale(e[4], k);
        for (int i = 0; i < 5; ++i)
            zgbSonotaSetReiR(e[i], 3);
    }
    if (f.S)
        for (int i = 0; i < 7; ++i)
            if (zgbSonotaReiR(e[i]) == 0.0)
                zgbSonotaSetReiR(e[i], i < 5 ? 3 : 2);
}

void DrawOfOldVersions(AGB_CZum* rec, const BYTE* image)
{
    ZGB_CShoki& s = rec->m_shoki;
    const Scales sc(rec);
    const short k = Scale(s.m_sonota[4]);
    const short c = sc.Current();
    const auto border = [&](int entry) { zgbDrawSetBorder(s.m_draw, image, entry); };
    if (k >= c) {
        if (c > 50)
            return;
        const double m = sc.LargestAbove(k);
        if (k < m && Scale(s.m_sonota[5]) >= m) {
            border(5);
            return;
        }
        if (Scale(s.m_sonota[6]) <= m) {
            border(5);
            border(6);
        }
        return;
    }
    if (Scale(s.m_sonota[5]) >= c) {
        border(5);
        return;
    }
    if (c < Scale(s.m_sonota[6]))
        return;
    border(5);
    border(6);
}

// The v2.00 drawing settings that the writing version did not have yet keep
// what the drawing received at its start.
void DrawV200OfOldVersions(AGB_CZum* rec)
{
    ZGB_CDraw& d = rec->m_shoki.m_draw;
    const BCM_CVersion& v = rec->m_version;
    const auto keep = [&](int at, int n) { std::memcpy(zgbDrawV200(d) + at, s_drawV200 + at, (size_t)n); };
    if (agbSeqNotNewer(v, 2, 0, 8, 1350)) {
        keep(ZGB_D2_IPPONKA, 1);
        keep(ZGB_D2_MAXLEN1, 6);
        keep(ZGB_D2_USEMASTER, 1);
    }
    if (agbSeqNotNewer(v, 2, 0, 9, 1721)) {
        keep(ZGB_D2_MEIBAN, 1);
        keep(ZGB_D2_BOKIHIDE, 1);
    }
    if (agbSeqNotNewer(v, 2, 0, 9, 1726)) {
        keep(ZGB_D2_DKEIJO, 1);
        keep(ZGB_D2_PKEIJO, 1);
    }
    if (agbSeqNotNewer(v, 2, 0, 9, 1728)) {
        keep(ZGB_D2_BOKIIDO, 1);
        keep(ZGB_D2_LAYNAME, 1);
    }
    if (agbSeqNotNewer(v, 2, 0, 9, 2333)) {
        keep(ZGB_D2_HIDEWIDTH, 1);
        zgbDrawSetHideWidth(d, s_drawHideWidth);
    }
}

void OnRecord(AGB_CZum* rec, int phase, int no, const BYTE* record, DWORD, const tagAGB_SeqFlags& f)
{
    ZGB_CShoki& s = rec->m_shoki;
    if (phase == 0) {
        if (no == AGB_REC_SONOTA)
            s_sonotaScale4 = Scale(s.m_sonota[4]);
        if (no == AGB_REC_DRAW_V200) {
            std::memcpy(s_drawV200, zgbDrawV200(s.m_draw), sizeof(s_drawV200));
            s_drawHideWidth = zgbDrawHideWidth(s.m_draw);
        }
        return;
    }
    switch (no) {
    case AGB_REC_PJIDO:
        if (f.P)
            AutoJoints(s);
        break;
    case AGB_REC_SONOTA: SonotaOfOldVersions(rec, f); break;
    case AGB_REC_DRAW:
        if (f.P)
            DrawOfOldVersions(rec, record + 8);
        break;
    case AGB_REC_DRAW_V200: DrawV200OfOldVersions(rec); break;
    case AGB_REC_KIBAN_V210:
        if (f.F5)
            zgbKibanSetValues(s.m_kiban, 12.5, 9.6, 8.3, 9.6, 4.8);
        break;
    case AGB_REC_PJIDO_V210B:
        if (f.F4)
            s.m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 1;
        break;
    default: break;
    }
}

void AfterPass(AGB_CZum* rec, const BCM_CVersion& v, const tagAGB_SeqFlags& f, BOOL)
{
    ZGB_CShoki& s = rec->m_shoki;
    BGB_CZum* z = bgbZidToPtr(rec->m_wZid);
    agbSeqOldVersionSteps(rec, v);
    s.CheckAllLayerData();
    if (f.F1) {
        for (ZGB_CPyoto& y : s.m_pyoto)
            zgbYotoSetPaintFlg(y, 0);
        for (ZGB_CDyoto& y : s.m_dyoto)
            zgbYotoSetPaintFlg(y, 0);
    }
    if (f.F2)
        s.m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = 1;
    if (f.F3)
        zgbDrawSetFlChangeValue(s.m_draw, 1000);
    const WORD connect = EQ_LAYER_KEY(255, 0);
    if (z && agbSeqNotNewer(v, 2, f.T ? 10 : 0, 9, 3917) && std::strcmp(z->GetLayerName(connect), "接続用図形") == 0)
        z->SetLayerName(connect, "");
}

// --- writing at save level 2 ----------------------------------------------

void OldPipeUsages(BYTE* image)
{
    std::unique_ptr<ZGB_CShoki> standard(new ZGB_CShoki());
    CString path = AGB_sCSys.m_strUserHyojunPath;
    DWORD mode = 0;
    if (aflGetHyojunData(path, mode, standard.get(), 0) != 1)
        return;
    for (int i = 0; i < 60; ++i) {
        tagZGB_Pyoto& y = ((tagZGB_Pyoto*)image)[i];
        const BYTE* f = (const BYTE*)&y;
        const ZGB_RecText pipe(f + ZGB_PY_KANCODE, ZGB_CODE_MAX), joint(f + ZGB_PY_TUGICODE, ZGB_CODE_MAX);
        const int known = OldFormatKnows((DWORD)(int)(signed char)f[ZGB_PY_BUNRUI], pipe.s, joint.s);
        if (known != 2)
            zgbPyCopyPipeJoint(y, standard->m_pyoto[i].fixed, known == 0);
    }
}

void OldSonota(AGB_CZum* rec, BYTE* image)
{
    const ZGB_CSonota* e = rec->m_shoki.m_sonota;
    const Scales sc(rec);
    const short s = sc.Current();
    const short k = Scale(e[4]);
    const ZGB_CSonota* later = Scale(e[5]) < s ? &e[6] : &e[5];
    const ZGB_CSonota* four = later;
    if (s <= k && (s > 50 || sc.KeepsBase(k)))
        four = &e[4];
    ZGB_CSonota* out = (ZGB_CSonota*)image;
    out[4] = *four;
    for (int i = 0; i < 5; ++i)
        zgbSonotaSetReiR(out[i], 0);
    zgbSonotaSetScale(out[4], 51);
}

void OldDraw(AGB_CZum* rec, BYTE* image)
{
    const ZGB_CShoki& sh = rec->m_shoki;
    const Scales sc(rec);
    const short s = sc.Current();
    const short k = Scale(sh.m_sonota[4]);
    if (!(s < 51 || s > k) || (s <= k && sc.KeepsBase(k)))
        return;
    const int odd = Scale(sh.m_sonota[5]) < s ? 1 : 0;
    const BYTE* v2 = zgbDrawV200(sh.m_draw);
    for (int i = 0; i < 3; ++i)
        image[kZgbDrawBorderBytes[i]] = v2[2 * i + odd];
}

void OnOldWrite(AGB_CZum* rec, int no, BYTE* image, DWORD size)
{
    switch (no) {
    case AGB_REC_PYOTO:
        if (size >= 60 * sizeof(tagZGB_Pyoto))
            OldPipeUsages(image);
        break;
    case AGB_REC_SONOTA:
        if (size >= 5 * sizeof(ZGB_CSonota))
            OldSonota(rec, image);
        break;
    case AGB_REC_DRAW:
        if (size >= ZGB_DR_SDRAW_SIZE)
            OldDraw(rec, image);
        break;
    default: break;
    }
}

} // namespace

#ifndef EQUIP_SANITARY
// The corrections of versions up to 1.20.4 build 508 (the standard pipe and
// joints; duct classification 4 becomes 3 among the first 20), the usage
// conversion of the drawing rules, the sleeve layer's name and the pipe
// correction of versions up to 2.0.9 build 2430.
void agbSeqOldVersionSteps(AGB_CZum* rec, const BCM_CVersion& v)
{
    ZGB_CShoki& s = rec->m_shoki;
    if (agbSeqNotNewer(v, 1, 20, 4, 508)) {
        aflSetPipeJointDefaults(s);
        for (int i = 0; i < 20; ++i)
            if (zgbYotoBunrui(s.m_dyoto[i]) == 4)
                zgbYotoSetBunrui(s.m_dyoto[i], 3);
    }
    aflCnvShokLongShort(&s, v);
    const WORD sleeve = EQ_LAYER_KEY(10, 0);
    BGB_CZum* z = bgbZidToPtr(rec->m_wZid);
    if (z && agbSeqNotNewer(v, 2, 0, 7, 1315) && !*z->GetLayerName(sleeve))
        z->SetLayerName(sleeve, "スリーブ");
    if (agbSeqNotNewer(v, 2, 0, 9, 2430))
        aflSetPipeJointDefaults(s);
}
#endif

void agbSeqInstallOldConv()
{
    agbSeqSetConvHooks(OnRecord, AfterPass, OnOldWrite);
}
