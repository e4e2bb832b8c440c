// One layer of a drawing as the layer list and the attribute lists see
// it: the drawing and the layer's id (its first word the layer key).
//
// A layer is defined when its drawing exists and the key is a layer key
// with a name, or the drawing's current layer (which is always there). Its
// display state is the two low status bits: 0 hidden, 1 shown, 3 shown and
// editable; SetState replaces those bits and keeps the others.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BGB_CZumLayer.h"

class BGB_CZum;
class CString;

struct BGB_LayerId {
    DWORD dwKey;        // the layer key
    DWORD dwReserved;
};

// What a layer carries: its display state and its by-layer attributes.
class NXBCOMMN_API BGB_CLayerAttr {
public:
    int GetState() const { return m_nState; }
    BBATR_Color GetColor() const { return m_color; }
    BBATR_LineType GetLineType() const { return m_type; }
    BBATR_LineWidth GetLineWidth() const { return m_width; }

    int m_nState = 0;
    BBATR_Color m_color = 0;
    BBATR_LineType m_type = 0;
    BBATR_LineWidth m_width = 0;
};

class NXBCOMMN_API BGB_CIfLayer {
public:
    BGB_CIfLayer() = default;
    BGB_CIfLayer(BGB_CZum* pZum, DWORD dwId) : m_pZum(pZum), m_wKey((WORD)dwId) {}
    BGB_CZum* GetZumen() const { return m_pZum; }
    BGB_LayerId GetId() const { return BGB_LayerId{m_wKey, 0}; }
    WORD GetKey() const { return m_wKey; }
    BOOL IsUndefined() const;
    // The layer is the drawing's active layer.
    BOOL IsActive() const;
    int GetState() const;
    // Recorded in the trace ("BGB_CIfLayer::SetState(key,state)").
    BOOL SetState(int nState);
    int GetApl() const;
    BGB_CLayerAttr GetAttr() const;
    const char* GetLayerName() const;

private:
    BGB_CZum* m_pZum = nullptr;
    WORD m_wKey = 0;
};

// The layer's name, and after it its comment in parentheses when it has
// one; empty for an undefined layer.
NXBCOMMN_API void bgbGetAplLayerNameWithComment(const BGB_CIfLayer& layer, CString* pOut);
