// Dimension attribute records and their access object.
#include "NXBDRIVE/BDM_DimAttr.h"
#include "cp932.h"
#include <algorithm>
#include <cstring>

const BYTE* bhdlGetAttr(B_FigNode* node, DWORD no, DWORD* pSize)
{
    if (!node) return nullptr;
    DWORD stored = bhdlAttrStoreNo(no);
    for (auto& a : node->attrs)
        if (a.no == stored) {
            if (pSize) *pSize = (DWORD)a.data.size();
            return a.data.data();
        }
    return nullptr;
}

BOOL bhdlSetAttr(B_FigNode* node, DWORD no, const void* data, DWORD size)
{
    if (!node || (size && !data)) return FALSE;
    return bfigSetAttr(node, bhdlAttrStoreNo(no), data, size);
}

BOOL bhdlDelAttr(B_FigNode* node, DWORD no)
{
    if (!node) return FALSE;
    DWORD stored = bhdlAttrStoreNo(no);
    for (auto it = node->attrs.begin(); it != node->attrs.end(); ++it)
        if (it->no == stored) {
            node->attrs.erase(it);
            return TRUE;
        }
    return FALSE;
}

namespace {
// Bytes of text that fit into max bytes without cutting a double-byte
// character.
size_t FitLen(const char* text, size_t max)
{
    size_t n = 0;
    while (n < max && text[n]) {
        size_t w = Cp932CharLen(text + n);
        if (n + w > max) break;
        n += w;
    }
    return n;
}
}  // namespace

void bhdlSlotGet(const char* slot, size_t size, char* out, size_t outSize)
{
    if (!out || !outSize) return;
    out[0] = 0;
    if (!slot) return;
    size_t n = 0;
    while (n < size && slot[n]) ++n;
    n = std::min(n, outSize - 1);
    memcpy(out, slot, n);
    out[n] = 0;
}

void bhdlSlotSet(char* slot, size_t size, const char* text)
{
    if (!slot || !size) return;
    memset(slot, 0, size);
    if (!text) return;
    memcpy(slot, text, FitLen(text, size - 1));
}

void bhdlAddSlotGet(const char* slot, char* front, char* back)
{
    // front: up to the first zero; back: after it, bounded by the slot.
    bhdlSlotGet(slot, BDM_ADDSTR_SLOT, front, BDM_ADDSTR_SLOT);
    size_t f = strlen(front);
    if (f + 1 < BDM_ADDSTR_SLOT)
        bhdlSlotGet(slot + f + 1, BDM_ADDSTR_SLOT - f - 1, back, BDM_ADDSTR_SLOT);
    else
        back[0] = 0;
}

void bhdlAddSlotSet(char* slot, const char* front, const char* back)
{
    memset(slot, 0, BDM_ADDSTR_SLOT);
    size_t f = front ? FitLen(front, BDM_ADDSTR_SLOT - 2) : 0;
    if (f) memcpy(slot, front, f);
    size_t room = BDM_ADDSTR_SLOT - f - 2;   // both zeros kept
    size_t b = back ? FitLen(back, room) : 0;
    if (b) memcpy(slot + f + 1, back, b);
}

BOOL bwoIsVectorFontName(const char* name)
{
    return name && strncmp(name, "VELK", 4) == 0;
}

B_CFigAttrDimDX::B_CFigAttrDimDX() : m_indent(-1.0), m_bIndent(FALSE), m_bRelation(FALSE)
{
    memset(&m_dim, 0, sizeof(m_dim));
    memset(&m_str, 0, sizeof(m_str));
    memset(&m_add, 0, sizeof(m_add));
    memset(m_relation, 0, sizeof(m_relation));
}

B_CFigAttrDimDX::B_CFigAttrDimDX(B_FigNode* node, DWORD mask) : B_CFigAttrDimDX() { Load(node, mask); }

void B_CFigAttrDimDX::SetDimAttr(const void* rec, DWORD size)
{
    memset(&m_dim, 0, sizeof(m_dim));
    if (rec) memcpy(&m_dim, rec, std::min<DWORD>(size, sizeof(m_dim)));
}

void B_CFigAttrDimDX::SetDimStringAttr(const void* rec, DWORD size)
{
    memset(&m_str, 0, sizeof(m_str));
    if (rec) memcpy(&m_str, rec, std::min<DWORD>(size, sizeof(m_str)));
}

BOOL B_CFigAttrDimDX::Load(B_FigNode* node, DWORD mask)
{
    BOOL ok = TRUE;
    DWORD size = 0;
    const BYTE* p;
    if (mask & BDM_MASK_DIM) {
        p = bhdlGetAttr(node, BHDL_ATTR_DIM, &size);
        if (p && size == sizeof(m_dim)) SetDimAttr(p, size);
        else ok = FALSE;
    }
    if (mask & BDM_MASK_TEXT) {
        p = bhdlGetAttr(node, BHDL_ATTR_TEXT, &size);
        if (p && size == sizeof(m_str)) SetDimStringAttr(p, size);
        else ok = FALSE;
    }
    if (mask & BDM_MASK_ADDSTR) {
        p = bhdlGetAttr(node, BHDL_ATTR_ADDSTR, &size);
        memset(&m_add, 0, sizeof(m_add));
        if (p) memcpy(&m_add, p, std::min<DWORD>(size, sizeof(m_add)));
    }
    if (mask & BDM_MASK_EXTRA) {
        p = bhdlGetAttr(node, BHDL_ATTR_INDENT, &size);
        m_bIndent = p && size == sizeof(double);
        m_indent = -1.0;
        if (m_bIndent) memcpy(&m_indent, p, sizeof(double));
        p = bhdlGetAttr(node, BHDL_ATTR_RELATION, &size);
        memset(m_relation, 0, sizeof(m_relation));
        m_bRelation = p != nullptr;
        if (p) memcpy(m_relation, p, std::min<DWORD>(size, sizeof(m_relation)));
    }
    return ok;
}

BOOL B_CFigAttrDimDX::Store(B_FigNode* node, DWORD mask) const
{
    if (!node) return FALSE;
    BOOL ok = TRUE;
    if (mask & BDM_MASK_DIM) ok &= bhdlSetAttr(node, BHDL_ATTR_DIM, &m_dim, sizeof(m_dim));
    if (mask & BDM_MASK_TEXT) ok &= bhdlSetAttr(node, BHDL_ATTR_TEXT, &m_str, sizeof(m_str));
    if (mask & BDM_MASK_ADDSTR) ok &= bhdlSetAttr(node, BHDL_ATTR_ADDSTR, &m_add, sizeof(m_add));
    if (mask & BDM_MASK_EXTRA) {
        if (m_bIndent) ok &= bhdlSetAttr(node, BHDL_ATTR_INDENT, &m_indent, sizeof(m_indent));
        if (m_bRelation) ok &= bhdlSetAttr(node, BHDL_ATTR_RELATION, m_relation, sizeof(m_relation));
    }
    return ok;
}

void B_CFigAttrDimDX::GetFont(int i, char* out, size_t outSize) const
{
    if (i < 0 || i > 2) {
        if (out && outSize) out[0] = 0;
        return;
    }
    bhdlSlotGet(m_str.font[i], BDM_FONT_SIZE, out, outSize);
}

void B_CFigAttrDimDX::SetFont(int i, const char* name)
{
    if (i < 0 || i > 2) return;
    char tmp[BDM_FONT_SIZE];
    bhdlSlotGet(name, name ? strlen(name) : 0, tmp, sizeof(tmp));
    bhdlSlotSet(m_str.font[i], BDM_FONT_SIZE, tmp);
}

BOOL B_CFigAttrDimDX::ChkFont(int i) const
{
    if (i < 0 || i > 2) return FALSE;
    const char* s = m_str.font[i];
    size_t n = 0;
    while (n < BDM_FONT_SIZE && s[n]) ++n;
    if (n == BDM_FONT_SIZE) return TRUE;
    for (size_t k = n; k < BDM_FONT_SIZE; ++k)
        if (s[k]) return TRUE;
    return FALSE;
}
