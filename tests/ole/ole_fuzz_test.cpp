// Damaged OLE native data, Quon and Velk, fed to every reader of it in
// this process: the document's load through an archive whose bytes end
// right before a page that cannot be read, and the view's paste and drag
// measure through a data object. Nothing crashes or hangs, and what the
// document's reader takes stores again and loads again to the same bytes.
#include "ole_env.h"
#include "vq_fuzz.h"

using namespace oletest;

namespace {

CVelkApp g_app;

const std::vector<DWORD> kKinds = {1,       2,       3,       4,       5,       6,       0x2001C, 0x50001, 0x50002,
                                   0x50003, 0x50004, 0x50005, 0x5000C, 0x70001, 0x70002, 0x70006, 0x70007};
const std::vector<DWORD> kWords = {0,  1,  2,  3,   4,   5,   8,          12,         16,        56,
                                   64, 184, 0x2000, 0x2001, 100, 101, 112, 357, 0x80000000u, 0x40000000u};

class NativeFuzz : public Program {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    static void TearDownTestSuite() { TearDownProgram(); }

    static void Clear(BGB_CZum* z)
    {
        z->DeleteAllSheets();
        bgnlGetRasCtrl(z->GetId())->Clear();
    }
    // Native data read from bytes that end at a page nobody may read.
    static BOOL LoadGuarded(CVelkDoc* pDoc, vqfuzz::Guarded& g, const Bytes& in)
    {
        BYTE* p = g.Put(in);
        CMemFile mf(in.empty() ? nullptr : p, (UINT)in.size());
        CArchive ar(&mf, CArchive::load);
        ar.m_pDocument = pDoc;
        return pDoc->SerializeNativeData(ar, &pDoc->m_dwNativeVersion);
    }
    // The length word: the payload's own mostly, now and then another.
    static Bytes Frame(const Bytes& payload, vqfuzz::Rng& r)
    {
        Bytes b = Framed(payload);
        static const DWORD lengths[] = {0, 1, 63, 64, 65, 0x7FFFFFFF, 0xFFFFFFFF};
        if (r() % 10 == 0) vqfuzz::Put(b, 0, lengths[r() % 7]);
        else if (r() % 10 == 0) vqfuzz::Put(b, 0, (DWORD)payload.size() + (DWORD)(r() % 9) - 4);
        return b;
    }
    // The same bytes through the view: pasted to the current sheet or
    // dropped on the clip sheets, and measured as a drag.
    static void PasteAndMeasure(CVelkView* v, const Bytes& framed, int i)
    {
        Offered o(CVelkDoc::s_cfQuon, framed);
        v->PasteFrom(FALSE, o.Data(), 0, i % 2);
        CSize size;
        CPoint grab, ll;
        v->MeasureDragData(o.Data(), &size, &grab, &ll);
    }
    // Damaged payloads of the seed (with bHead the head's equipment byte
    // and version too, now and then) through the document's reader and the
    // view's paste and measure.
    void Run(const Bytes& seed, uint32_t rngSeed, bool bHead)
    {
        CVelkView* v = NewDrawing();
        CVelkView* fresh = NewDrawing();
        ASSERT_TRUE(v && fresh);
        vqfuzz::Mutator m;
        m.from = 64;
        m.kinds = kKinds;
        m.words = kWords;
        vqfuzz::Rng r(rngSeed);
        vqfuzz::Guarded g;
        const int n = 2500;
        int taken = 0;
        for (int i = 0; i < n && !HasFailure(); ++i) {
            Bytes payload = m.Mutate(seed, r);
            if (bHead && payload.size() >= 64 && r() % 8 == 0) payload[11] = (BYTE)r();
            if (bHead && payload.size() >= 64 && r() % 8 == 0) vqfuzz::Put(payload, 16 + 4 * (r() % 4), (DWORD)r() % 9000);
            Bytes in = Frame(payload, r);
            Clear(Zum(v));
            // a Velk head the system cannot treat shows its message
            lscriptPush("bmsgDispMsgBox", IDOK);
            if (LoadGuarded(v->GetDocument(), g, in)) {
                ++taken;
                if (i % 5 == 0) ExpectRoundTrip(v, fresh, i);
            }
            if (i % 3 == 0) PasteAndMeasure(v, in, i);
            lscriptClear();
            bmsgClear();
        }
        EXPECT_GT(taken, n / 10);
    }
    // What the reader took stores, loads into a fresh drawing and stores
    // again to the same bytes, but for the group-number base (each store
    // adds the groups it writes to the drawing's next group number).
    static void ExpectRoundTrip(CVelkView* taken, CVelkView* fresh, int i)
    {
        Bytes once = Store(taken->GetDocument());
        ASSERT_FALSE(once.empty()) << "input " << i;
        Clear(Zum(fresh));
        ASSERT_TRUE(Load(fresh->GetDocument(), once)) << "input " << i;
        Bytes twice = Store(fresh->GetDocument());
        ASSERT_GT(twice.size(), 4u + 64 + 184) << "input " << i;
        vqfuzz::Put(once, 4 + 64 + VNZ_GRPBASE, 0);
        vqfuzz::Put(twice, 4 + 64 + VNZ_GRPBASE, 0);
        EXPECT_EQ(vqfuzz::FirstDifference(once, twice), -1) << "input " << i;
    }
};

TEST_F(NativeFuzz, DamagedQuonNativeDataNeverCrashesAndWhatIsTakenStoresAgainAlike)
{
    CVelkView* src = NewDrawing();
    ASSERT_NE(src, nullptr);
    FillSource(Zum(src));
    const Bytes stored = Store(src->GetDocument());
    Run(Bytes(stored.begin() + 4, stored.end()), 21, false);
}

TEST_F(NativeFuzz, DamagedVelkNativeDataNeverCrashesAndWhatIsTakenStoresAgainAlike)
{
    velkgen::Drawing d = velkgen::Sample(28, 9, 1);
    d.layerNames.clear();
    d.equipRecords.clear();
    Run(VelkPayload(d), 22, true);
}

}  // namespace
