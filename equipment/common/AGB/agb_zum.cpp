// Drawing records of the settings object and the equipment layers of a
// drawing.
#include "AGB/AGB_CSys.h"
#include "AGB/agbBaseIf.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bgbNotify.h"

// Keeps one equipment record per drawing, in an array indexed by the drawing's id, and sets up the
// drawing's layers. ZumCreate replaces the record, fills it from the source drawing or from the
// standard settings, and in the second case may run agblLayerStatusSet and then
// agblLayerStatusSetShoki, whose names go over the standard ones. ZumDestroy frees the record and
// clears its slot. Notifications are locked during the set-up and sent once it is done.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

struct StdLayer {
    int no;
    const char* name;
};

// The standard layers of the equipment, in naming order.
const StdLayer kStdLayers[14] = {
    {1, "通常"},
    {150, "機器簡略図形"},
    {151, "機器詳細図形"},
    {152, "機器基準線"},
    {153, "機器寸法線"},
    {154, "機器注記"},
    {155, "機器配置点"},
    {156, "機器固定点"},
    {157, "機器メンテスペース"},
    {158, "機器その他"},
    {159, "機器シンボル図形"},
    {145, "シンボル図形"},
    {160, "エリアチェク用図形"},
    {10, "スリーブ"},
};

// Makes n the current layer of the drawing and of its record (when it has
// one), as the record's SetCurrentLayer does.
void SetDrawingCurrentLayer(BGB_CZum* z, WORD n)
{
    AGB_CZum* rec = nullptr;
    WORD zid = z->GetId();
    // An id past the end of the array has no record yet, and a slot cleared by ZumDestroy is null;
    // both cases go on to the direct way below.
    if (zid != 0 && zid < AGB_sCSys.m_drawings.GetSize())
        rec = (AGB_CZum*)AGB_sCSys.m_drawings[zid];
    if (rec) {
        rec->SetCurrentLayer(n);
        return;
    }
    z->SetCurrentLayer(n);
    z->MarkChanged();
    // The active layer follows only when this drawing is the current one.
    if (BGB_sCSys.m_wCurZid == zid)
        z->SetActiveLayer(n);
    bgbMsgNotify(0x405, zid, 0);
}

} // namespace

WORD AGB_CSys::ZumCreate(WORD zid)
{
    if (zid == 0)
        return 0;
    BGB_CZum* z = bgbZidToPtr(zid);
    if (!z)
        return 0;

    // A second call for the same id replaces the record, so pointers to the old one must not be
    // kept.
    if (zid < m_drawings.GetSize())
        delete (AGB_CZum*)m_drawings[zid];
    AGB_CZum* rec = new AGB_CZum(zid);
    m_drawings.SetAtGrow(zid, rec);
    rec->m_shoki.SetSysGbl(&m_sysGbl);
    rec->m_shoki.SetSuply(&m_suply);
    ZGB_sCSys.ZumCreate(zid);

    // Both states are taken before the set-up touches the drawing, so that they can be put back at
    // the end.
    const WORD mark2 = agbBase::ChangeMark2(z);
    const BOOL wasModified = z->IsModified();
    // Every return below must unlock first, as the failure branch does.
    bgbMsgNotifyLock();

    // A derived drawing takes its source's settings; a source without an
    // equipment record leaves the drawing to be set up as a drawing of its own.
    AGB_CZum* src = nullptr;
    if (WORD srcZid = agbBase::SourceZid(z))
        if (srcZid != zid && srcZid < m_drawings.GetSize())
            src = (AGB_CZum*)m_drawings[srcZid];

    BOOL layersSetUp = FALSE;
    if (src) {
        rec->m_version = src->m_version;
        rec->m_nConverted = src->m_nConverted;
        rec->m_shoki = src->m_shoki;
        rec->SetCurrentLayer(EQ_LAYER_CURRENT);
    } else {
        rec->m_version = m_version;
        rec->m_nConverted = 0;
        HyojunSet(rec);
        agbZmnConvBokiIdo(&rec->m_shoki);
        // Layers are set up when keeping them is off, or when the drawing has neither the
        // equipment's layer name nor names of its own. This is asked before SetAplLayerName, which
        // would otherwise influence the answer.
        layersSetUp = !agbBase::LayerKeep(BGB_sCSys) ||
                      (!agbBase::HasAplLayerName(z, EQUIP_KIND) && !agbBase::OwnLayerNames(z));
        agbBase::SetAplLayerName(z, EQUIP_KIND, EQ_APL_LAYER_NAME);
        if (layersSetUp) {
            int ok = agblLayerStatusSet(z);
            // Start modes 3 to 6 leave out the names from the usage settings; the standard layer
            // set-up still runs.
            const int mode = agbBase::ZumStartMode(BGB_sCSys);
            if (ok && !(mode >= 3 && mode <= 6))
                ok = agblLayerStatusSetShoki(z, rec->m_shoki);
            if (!ok) {
                bgbMsgNotifyUnLock();
                bgbMsgNotify(0x405, zid, 0);
                bgbMsgNotify(0x40A, zid, 0);
                bgbMsgNotify(0x42E, zid, 0);
                return 0;
            }
        }
        rec->SetCurrentLayer(EQ_LAYER_CURRENT);
    }

    bgbMsgNotifyUnLock();
    bgbMsgNotify(0x405, zid, 0);
    if (layersSetUp) {
        bgbMsgNotify(0x40A, zid, 0);
        bgbMsgNotify(0x42E, zid, 0);
    }
    if (mark2)
        agbBase::SetChangeMark2(z, 1);
    // A drawing that was unmodified stays so: the set-up leaves no undo step and no changed state.
    // One that was already modified keeps both.
    if (!wasModified) {
        z->UndoReset(0);
        z->SetChanged(FALSE);
    }
    return zid;
}

int AGB_CSys::ZumDestroy(WORD zid)
{
    if (zid != 0 && zid < m_drawings.GetSize()) {
        delete (AGB_CZum*)m_drawings[zid];
        // The null keeps later lookups, and a later ZumCreate with this id, from using the freed
        // record.
        m_drawings[zid] = nullptr;
    }
    ZGB_sCSys.ZumDestroy(zid);
    return 1;
}

int agblLayerStatusSet(BGB_CZum* z)
{
    if (!z)
        lsysThrowStandard(__LINE__, __FILE__);
    for (int n = 0; n < 256; ++n)
        z->SetLayerSts(EQ_LAYER_KEY(n, 0), BGB_LAYER_SHOW | BGB_LAYER_EDIT);
    // Comes before the name checks, so the current layer is set even when the names are left
    // alone.
    SetDrawingCurrentLayer(z, EQ_LAYER_CURRENT);
    if (agbBase::OwnLayerNames(z) || agbBase::LayerNameLock(BGB_sCSys))
        return 1;
    for (const StdLayer& l : kStdLayers)
        z->SetLayerName(EQ_LAYER_KEY(l.no, 0), l.name);
    return 1;
}

int agblLayerStatusSetShoki(BGB_CZum* z, const ZGB_CShoki& shoki)
{
    if (!z)
        lsysThrowStandard(__LINE__, __FILE__);
    if (agbBase::LayerNameLock(BGB_sCSys) || shoki.GetLayName() != 1)
        return 1;
    // Counting down lets the lowest index win when entries share a layer: with 3 and 7 on the same
    // one, 7 is named first and 3 then replaces it. The second loop runs later, so its names win
    // over these.
    for (int i = 19; i >= 0; --i) {
        const ZGB_CDyoto* d = shoki.GetDyoto(i);
        if (d->GetHyoji() == 1)
            z->SetLayerName(EQ_LAYER_KEY(d->GetLayerEx().GetNo(), d->GetLayerEx().GetSub()),
                            d->GetYotoName());
    }
    for (int i = 59; i >= 0; --i) {
        const ZGB_CPyoto* p = shoki.GetPyoto(i);
        if (p->GetHyoji() == 1)
            z->SetLayerName(EQ_LAYER_KEY(p->GetLayerEx().GetNo(), p->GetLayerEx().GetSub()),
                            p->GetYotoName());
    }
    return 1;
}
