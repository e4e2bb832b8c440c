// Layers of a drawing: names, status, current and active layer, template.
#include "NXBCOMMN/BGB_CZumLayer.h"
#include <cstring>
#include "zumtext.h"

namespace {
std::string LayerName(const char* name)
{
    std::string s = name ? name : "";
    zumCutText(s, BGB_LAYER_NAME_MAX);
    return s;
}
}  // namespace

BGB_CZumLayer::BGB_CZumLayer()
    : m_names(new std::string[BGB_LAYER_KEYS]), m_wCurrent(bgbLayerKey(0, 0)), m_wActive(bgbLayerKey(0, 0))
{
    memset(m_sts, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_sts));
    memset(m_tplt, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_tplt));
}

BGB_CZumLayer::~BGB_CZumLayer() { delete[] m_names; }

BOOL BGB_CZumLayer::SetLayerName(WORD key, const char* name)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_names[Index(key)] = LayerName(name);
    return TRUE;
}

const char* BGB_CZumLayer::GetLayerName(WORD key) const
{
    if (!bgbIsLayerKey(key)) return "";
    return m_names[Index(key)].c_str();
}

BOOL BGB_CZumLayer::SetLayerSts(WORD key, BYTE sts)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_sts[Index(key)] = sts;
    return TRUE;
}

BYTE BGB_CZumLayer::GetLayerSts(WORD key) const
{
    return bgbIsLayerKey(key) ? m_sts[Index(key)] : 0;
}

BOOL BGB_CZumLayer::SetCurrentLayer(WORD key)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_wCurrent = key;
    return TRUE;
}

BOOL BGB_CZumLayer::SetActiveLayer(WORD key)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_wActive = key;
    return TRUE;
}

void BGB_CZumLayer::SetLayerTable(const char* const* names, const BYTE* sts)
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) {
        if (names) m_names[i] = LayerName(names[i]);
        if (sts) m_sts[i] = sts[i];
    }
}

BOOL BGB_CZumLayer::CheckLayerAll()
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        if (m_sts[i] & BGB_LAYER_SHOW) return TRUE;
    memset(m_sts, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_sts));
    return FALSE;
}

void BGB_CZumLayer::LayerTpltInit(const BOOL* used)
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        m_tplt[i] = (used && used[i]) ? (BGB_LAYER_SHOW | BGB_LAYER_EDIT | BGB_LAYER_USED) : 0;
}

BYTE BGB_CZumLayer::GetLayerTplt(WORD key) const
{
    return bgbIsLayerKey(key) ? m_tplt[Index(key)] : 0;
}

void BGB_CZumLayer::CopyLayersFrom(const BGB_CZumLayer& src)
{
    if (&src == this) return;
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) m_names[i] = src.m_names[i];
    memcpy(m_sts, src.m_sts, sizeof(m_sts));
    memcpy(m_tplt, src.m_tplt, sizeof(m_tplt));
    m_wCurrent = src.m_wCurrent;
    m_wActive = src.m_wActive;
}

BOOL BGB_CZumLayer::LayersEqual(const BGB_CZumLayer& o) const
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        if (m_names[i] != o.m_names[i]) return FALSE;
    return memcmp(m_sts, o.m_sts, sizeof(m_sts)) == 0 && m_wCurrent == o.m_wCurrent && m_wActive == o.m_wActive;
}
