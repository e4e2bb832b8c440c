// Layers of a drawing: names, status, current and active layer, template.
#include "NXBCOMMN/BGB_CZumLayer.h"
#include <cstring>
#include "BRENORST/ltrace.h"
#include "zumtext.h"

namespace {
// Used for names and comments alike, so both obey the same length limit. Null becomes an empty
// string.
std::string LayerName(const char* name)
{
    std::string s = name ? name : "";
    zumCutText(s, BGB_LAYER_NAME_MAX);
    return s;
}
}  // namespace

BGB_CZumLayer::BGB_CZumLayer()
    : m_names(new std::string[BGB_LAYER_KEYS]), m_wCurrent(bgbLayerKey(0, 0)), m_wActive(bgbLayerKey(0, 0)),
      m_attr(new Attr[BGB_LAYER_KEYS]), m_comments(new std::string[BGB_LAYER_KEYS])
{
    // Each layer starts out shown and editable, in the status as well as in the template.
    memset(m_sts, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_sts));
    memset(m_tplt, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_tplt));
}

BGB_CZumLayer::~BGB_CZumLayer()
{
    // The three arrays belong to this object alone. CopyLayersFrom therefore copies their elements
    // and leaves the pointers as they are.
    delete[] m_names;
    delete[] m_attr;
    delete[] m_comments;
}

int BGB_CLayerTable::GetLayerCount(int g) const
{
    // A group out of range counts as empty, which lets GetLayer refuse a bad group through its
    // index test alone.
    return g >= 0 && g < BGB_LAYER_APLS ? (int)m_layers[g].size() : 0;
}

WORD BGB_CLayerTable::GetLayer(int g, int i) const
{
    return i >= 0 && i < GetLayerCount(g) ? m_layers[g][(size_t)i] : 0;
}

void BGB_CZumLayer::GetLayerTable(BGB_CLayerTable* pTable) const
{
    if (!pTable) return;
    // The table is rebuilt from scratch, so one that was used before may be passed in again.
    for (auto& v : pTable->m_layers) v.clear();
    for (int n = 0; n < BGB_LAYER_COUNT; ++n)
        for (int s = 0; s < BGB_LAYER_SUBCOUNT; ++s) {
            const WORD key = bgbLayerKey(n, s);
            // Nameless layers are left out, except the current one. Each listed key lands in
            // exactly one group, because a layer stores a single apl value, and SetLayerApl admits
            // only values that are valid as an index here.
            if (!m_names[Index(key)].empty() || key == m_wCurrent)
                pTable->m_layers[m_attr[Index(key)].apl].push_back(key);
        }
    pTable->m_dwAttr = m_dwTableAttr;
}

// The flags choose independently what is taken over: the table attribute, the grouping, or both.
// Names and status are not touched.
void BGB_CZumLayer::SetLayerTable(const BGB_CLayerTable& table, BOOL bAttr, BOOL bGroups)
{
    ltraceCall("BGB_CZumLayer::SetLayerTable", "0x%lX,%d,%d", (unsigned long)table.m_dwAttr, bAttr ? 1 : 0,
               bGroups ? 1 : 0);
    if (bAttr) m_dwTableAttr = table.m_dwAttr;
    if (bGroups)
        for (int g = 0; g < BGB_LAYER_APLS; ++g)
            for (WORD key : table.m_layers[g]) SetLayerApl(key, g);
}

BOOL BGB_CZumLayer::SetLayerApl(WORD key, int g)
{
    // The range is checked before the value is narrowed to a BYTE, where 256 would otherwise turn
    // into 0.
    if (!bgbIsLayerKey(key) || g < 0 || g >= BGB_LAYER_APLS) return FALSE;
    m_attr[Index(key)].apl = (BYTE)g;
    return TRUE;
}

// An invalid key gives 0, which is also a real group; callers who must tell them apart have to
// check the key first.
int BGB_CZumLayer::GetLayerApl(WORD key) const { return bgbIsLayerKey(key) ? m_attr[Index(key)].apl : 0; }

BOOL BGB_CZumLayer::SetLayerColor(WORD key, BBATR_Color color)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_attr[Index(key)].color = color;
    return TRUE;
}

BBATR_Color BGB_CZumLayer::GetLayerColor(WORD key) const { return bgbIsLayerKey(key) ? m_attr[Index(key)].color : 0; }

BOOL BGB_CZumLayer::SetLayerLineType(WORD key, BBATR_LineType type)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_attr[Index(key)].type = type;
    return TRUE;
}

BBATR_LineType BGB_CZumLayer::GetLayerLineType(WORD key) const
{
    return bgbIsLayerKey(key) ? m_attr[Index(key)].type : 0;
}

BOOL BGB_CZumLayer::SetLayerLineWidth(WORD key, BBATR_LineWidth width)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_attr[Index(key)].width = width;
    return TRUE;
}

BBATR_LineWidth BGB_CZumLayer::GetLayerLineWidth(WORD key) const
{
    return bgbIsLayerKey(key) ? m_attr[Index(key)].width : 0;
}

BOOL BGB_CZumLayer::SetLayerComment(WORD key, const char* comment)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_comments[Index(key)] = LayerName(comment);
    return TRUE;
}

const char* BGB_CZumLayer::GetLayerComment(WORD key) const
{
    return bgbIsLayerKey(key) ? m_comments[Index(key)].c_str() : "";
}

BOOL BGB_CZumLayer::SetLayerName(WORD key, const char* name)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    // Storing an empty name takes the layer out of GetLayerTable unless it is the current layer.
    m_names[Index(key)] = LayerName(name);
    return TRUE;
}

const char* BGB_CZumLayer::GetLayerName(WORD key) const
{
    if (!bgbIsLayerKey(key)) return "";
    // The pointer leads into the stored string and holds only until this name is next changed.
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
    // Being current makes even a nameless layer count as defined in GetLayerTable and in
    // BGB_CIfLayer. The active layer is kept apart and does not follow.
    m_wCurrent = key;
    return TRUE;
}

BOOL BGB_CZumLayer::SetActiveLayer(WORD key)
{
    if (!bgbIsLayerKey(key)) return FALSE;
    m_wActive = key;
    return TRUE;
}

// Loads whole arrays by storage index, not by layer key. Either array may be null to leave that
// part alone, but one that is given needs BGB_LAYER_KEYS entries; a null entry in names clears
// that name.
void BGB_CZumLayer::SetLayerTable(const char* const* names, const BYTE* sts)
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) {
        if (names) m_names[i] = LayerName(names[i]);
        if (sts) m_sts[i] = sts[i];
    }
}

// Makes sure that at least one layer is shown. TRUE means one already was and nothing changed;
// FALSE means none was, and all layers have been reset to shown and editable, which drops their
// other status bits.
BOOL BGB_CZumLayer::CheckLayerAll()
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        if (m_sts[i] & BGB_LAYER_SHOW) return TRUE;
    memset(m_sts, BGB_LAYER_SHOW | BGB_LAYER_EDIT, sizeof(m_sts));
    return FALSE;
}

void BGB_CZumLayer::LayerTpltInit(const BOOL* used)
{
    // With used null, every template entry becomes 0. Otherwise used needs BGB_LAYER_KEYS entries.
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        m_tplt[i] = (used && used[i]) ? (BGB_LAYER_SHOW | BGB_LAYER_EDIT | BGB_LAYER_USED) : 0;
}

BYTE BGB_CZumLayer::GetLayerTplt(WORD key) const
{
    return bgbIsLayerKey(key) ? m_tplt[Index(key)] : 0;
}

void BGB_CZumLayer::CopyLayersFrom(const BGB_CZumLayer& src)
{
    // Copying onto itself would achieve nothing, and memcpy does not allow overlapping blocks.
    if (&src == this) return;
    // The strings own their memory and must be assigned one by one; only the plain status and
    // template arrays may go through memcpy.
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) m_names[i] = src.m_names[i];
    memcpy(m_sts, src.m_sts, sizeof(m_sts));
    memcpy(m_tplt, src.m_tplt, sizeof(m_tplt));
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) {
        m_attr[i] = src.m_attr[i];
        m_comments[i] = src.m_comments[i];
    }
    m_dwTableAttr = src.m_dwTableAttr;
    m_wCurrent = src.m_wCurrent;
    m_wActive = src.m_wActive;
}

// Attributes are compared field by field. The template takes no part, so two objects that differ
// only there count as equal, although CopyLayersFrom copies it.
BOOL BGB_CZumLayer::LayersEqual(const BGB_CZumLayer& o) const
{
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        if (m_names[i] != o.m_names[i] || m_comments[i] != o.m_comments[i] || m_attr[i].apl != o.m_attr[i].apl ||
            m_attr[i].color != o.m_attr[i].color || m_attr[i].type != o.m_attr[i].type ||
            m_attr[i].width != o.m_attr[i].width)
            return FALSE;
    return m_dwTableAttr == o.m_dwTableAttr && memcmp(m_sts, o.m_sts, sizeof(m_sts)) == 0 && m_wCurrent == o.m_wCurrent && m_wActive == o.m_wActive;
}
