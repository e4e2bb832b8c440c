// Layers of a drawing.
//
// A drawing has 256 layers (n = 0..255), each with 8 sub-numbers
// (s = 0..7). A layer is named by its 16-bit key (0x400 | n) * 8 + s.
// Every layer has a name (empty by default; at most BGB_LAYER_NAME_MAX
// bytes, a longer one is cut where a character ends) and a status byte
// (BGB_LAYER_* bits; a fresh layer is shown and editable). The current
// layer is the one new figures go to; the active layer is the one the
// layer list shows as chosen (both start at layer 0, sub-number 0).
//
// Every layer also belongs to an application group (0 to 15; 0 by
// default) and carries the attributes that figures "by layer" take: a
// colour (colour 0, the drawing's foreground, by default), a line type
// (solid) and a line width (the normal width), and a comment (empty). The
// layer table of a drawing (BGB_CLayerTable) lists, group by group, its
// named layers and its current layer in key order, and carries the table's attribute word
// (bit g set: the layer list shows group g opened; 0 at start). These are
// kept with the drawing in memory; the drawing files keep only names and
// statuses.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

#define BGB_LAYER_COUNT    256
#define BGB_LAYER_SUBCOUNT 8
#define BGB_LAYER_KEYS     (BGB_LAYER_COUNT * BGB_LAYER_SUBCOUNT)
#define BGB_LAYER_NAME_MAX 4096   // bytes of a layer name (code page 932)

#define BGB_LAYER_SHOW 0x01
#define BGB_LAYER_EDIT 0x02
#define BGB_LAYER_LOCK 0x04
#define BGB_LAYER_USED 0x08

inline WORD bgbLayerKey(int n, int s) { return (WORD)(((0x400 | (n & 0xFF)) << 3) | (s & 7)); }
inline int bgbLayerNo(WORD key) { return (key >> 3) & 0xFF; }
inline int bgbLayerSub(WORD key) { return key & 7; }
// TRUE when key is a layer key (its bits 13..15 hold 0x400 >> 10, i.e. 001).
inline BOOL bgbIsLayerKey(WORD key) { return (key >> 13) == 1; }

#define BGB_LAYER_APLS 16   // application groups 0..15

// The layer table of a drawing as GetLayerTable gives it: the named
// layers and the current layer of each application group in key order,
// and the table's attribute word.
class NXBCOMMN_API BGB_CLayerTable {
public:
    // The number of layers of group g (0 for a group outside 0 to 15).
    int GetLayerCount(int g) const;
    // Layer i of group g; 0 (no layer key) when there is none.
    WORD GetLayer(int g, int i) const;
    DWORD GetTableAttr() const { return m_dwAttr; }
    void SetTableAttr(DWORD dw) { m_dwAttr = dw; }

    std::vector<WORD> m_layers[BGB_LAYER_APLS];
    DWORD m_dwAttr = 0;
};

// One flag per layer key (for example the layers that hold figures).
class BBATR_CLayerBool {
public:
    BBATR_CLayerBool() { Clear(); }
    void Clear()
    {
        for (BOOL& b : m_flags) b = FALSE;
    }
    BOOL Set(WORD key, BOOL on = TRUE)
    {
        if (!bgbIsLayerKey(key)) return FALSE;
        m_flags[bgbLayerNo(key) * BGB_LAYER_SUBCOUNT + bgbLayerSub(key)] = on;
        return TRUE;
    }
    BOOL Get(WORD key) const
    {
        return bgbIsLayerKey(key) && m_flags[bgbLayerNo(key) * BGB_LAYER_SUBCOUNT + bgbLayerSub(key)];
    }
    // In key order (BGB_LAYER_KEYS entries), as LayerTpltInit takes them.
    const BOOL* Data() const { return m_flags; }

private:
    BOOL m_flags[BGB_LAYER_KEYS];
};

class NXBCOMMN_API BGB_CZumLayer {
public:
    BGB_CZumLayer();
    virtual ~BGB_CZumLayer();
    BGB_CZumLayer(const BGB_CZumLayer&) = delete;             // see CopyLayersFrom
    BGB_CZumLayer& operator=(const BGB_CZumLayer&) = delete;

    // Names and status; FALSE for a key that is no layer key.
    BOOL SetLayerName(WORD key, const char* name);
    const char* GetLayerName(WORD key) const;
    BOOL SetLayerSts(WORD key, BYTE sts);
    BYTE GetLayerSts(WORD key) const;

    WORD GetCurrentLayer() const { return m_wCurrent; }
    BOOL SetCurrentLayer(WORD key);
    WORD GetActiveLayer() const { return m_wActive; }
    BOOL SetActiveLayer(WORD key);

    // The layer table: every name and status at once (keys in key order,
    // BGB_LAYER_KEYS entries each); CheckLayerAll puts every status back to
    // shown and editable when no layer would be shown otherwise.
    void SetLayerTable(const char* const* names, const BYTE* sts);
    // The layer table (named layers by group, the attribute word); a
    // table written back stores its attribute word when bAttr, and with
    // bGroups puts every layer it lists into the group it is listed in.
    // Written back recorded in the trace
    // ("BGB_CZumLayer::SetLayerTable(attr,bAttr,bGroups)").
    void GetLayerTable(BGB_CLayerTable* pTable) const;
    void SetLayerTable(const BGB_CLayerTable& table, BOOL bAttr, BOOL bGroups);
    DWORD GetLayerTableAttr() const { return m_dwTableAttr; }

    // Application group, by-layer attributes and comment of a layer; the
    // setters answer FALSE for a key that is no layer key or a group
    // outside 0 to 15, the getters the defaults.
    BOOL SetLayerApl(WORD key, int g);
    int GetLayerApl(WORD key) const;
    BOOL SetLayerColor(WORD key, BBATR_Color color);
    BBATR_Color GetLayerColor(WORD key) const;
    BOOL SetLayerLineType(WORD key, BBATR_LineType type);
    BBATR_LineType GetLayerLineType(WORD key) const;
    BOOL SetLayerLineWidth(WORD key, BBATR_LineWidth width);
    BBATR_LineWidth GetLayerLineWidth(WORD key) const;
    BOOL SetLayerComment(WORD key, const char* comment);
    const char* GetLayerComment(WORD key) const;
    BOOL CheckLayerAll();

    // The layer template: the status of every layer as the drawing was
    // prepared as a template; LayerTpltInit marks used layers shown and
    // every other layer hidden.
    void LayerTpltInit(const BOOL* used);
    BYTE GetLayerTplt(WORD key) const;

    void CopyLayersFrom(const BGB_CZumLayer& src);
    BOOL LayersEqual(const BGB_CZumLayer& other) const;

private:
    static int Index(WORD key) { return bgbLayerNo(key) * BGB_LAYER_SUBCOUNT + bgbLayerSub(key); }
    std::string* m_names;  // BGB_LAYER_KEYS entries
    BYTE m_sts[BGB_LAYER_KEYS];
    BYTE m_tplt[BGB_LAYER_KEYS];
    WORD m_wCurrent;
    WORD m_wActive;
    // Per layer: group, colour, line type, width (BGB_LAYER_KEYS entries
    // each), comments by key (only those set).
    struct Attr {
        BYTE apl = 0;
        BBATR_Color color = 0;
        BBATR_LineType type = 0;
        BBATR_LineWidth width = 0;
    };
    Attr* m_attr;
    std::string* m_comments;
    DWORD m_dwTableAttr = 0;
};
