// One layer of a drawing (see BGB_CIfLayer.h).
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "BRENORST/ltrace.h"
#include "afx/afx.h"

BOOL BGB_CIfLayer::IsUndefined() const
{
    if (!m_pZum || !bgbIsLayerKey(m_wKey)) return TRUE;
    // A layer without a name still counts as defined while it is the current one, the same rule by
    // which GetLayerTable lists layers.
    return m_wKey != m_pZum->GetCurrentLayer() && !*m_pZum->GetLayerName(m_wKey);
}

BOOL BGB_CIfLayer::IsActive() const { return !IsUndefined() && m_pZum->GetActiveLayer() == m_wKey; }

// The state is the low two bits of the status. An undefined layer also gives 0, so the two cases
// look alike here.
int BGB_CIfLayer::GetState() const { return IsUndefined() ? 0 : (m_pZum->GetLayerSts(m_wKey) & 3); }

BOOL BGB_CIfLayer::SetState(int nState)
{
    ltraceCall("BGB_CIfLayer::SetState", "0x%X,%d", m_wKey, nState);
    if (IsUndefined()) return FALSE;
    // Only the low two bits change: status 0x07 with state 1 becomes 0x05.
    const BYTE sts = (BYTE)((m_pZum->GetLayerSts(m_wKey) & ~3) | (nState & 3));
    return m_pZum->SetLayerSts(m_wKey, sts);
}

int BGB_CIfLayer::GetApl() const { return m_pZum ? m_pZum->GetLayerApl(m_wKey) : 0; }

BGB_CLayerAttr BGB_CIfLayer::GetAttr() const
{
    BGB_CLayerAttr a;
    // An undefined layer gives the attributes as default-constructed.
    if (IsUndefined()) return a;
    a.m_nState = GetState();
    a.m_color = m_pZum->GetLayerColor(m_wKey);
    a.m_type = m_pZum->GetLayerLineType(m_wKey);
    a.m_width = m_pZum->GetLayerLineWidth(m_wKey);
    return a;
}

const char* BGB_CIfLayer::GetLayerName() const { return m_pZum ? m_pZum->GetLayerName(m_wKey) : ""; }

void bgbGetAplLayerNameWithComment(const BGB_CIfLayer& layer, CString* pOut)
{
    if (!pOut) return;
    pOut->Empty();
    // This also turns down a layer without a drawing, so the comment lookup below has one to ask.
    if (layer.IsUndefined()) return;
    *pOut = layer.GetLayerName();
    const char* pszComment = layer.GetZumen()->GetLayerComment(layer.GetKey());
    // Name A with comment wall gives A(wall); without a comment the name stands alone.
    if (*pszComment) *pOut += CString("(") + pszComment + ")";
}
