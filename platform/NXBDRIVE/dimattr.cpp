// Dimension attribute records and their access object.
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/bhdl.h"
#include "cp932.h"
#include <algorithm>
#include <cmath>
#include <cstring>

// Reads and writes the fixed-layout records attached to a drawing node and gives dimension code
// typed access to them. The attribute functions find a record by its mapped number, and the slot
// functions convert between zero-padded slots and C strings. B_CFigAttrDimDX copies records in
// with Load, lets callers change the copies and puts them back with Commit or Store, so an edit
// stays off the node until then. The correction and expand records work as a pair: a one-byte
// colour or width number in the first gives way to the full value in the second.
const BYTE* bhdlGetAttr(B_FigNode* node, DWORD no, DWORD* pSize)
{
    if (!node) return nullptr;
    // Lookup, setting and deletion all map the number through bhdlAttrStoreNo; a caller comparing
    // a.no with the unmapped number itself could miss the record.
    DWORD stored = bhdlAttrStoreNo(no);
    for (auto& a : node->attrs)
        if (a.no == stored) {
            if (pSize) *pSize = (DWORD)a.data.size();
            // The pointer leads into the node's own storage, so it must not be kept across a
            // change of that attribute or of the list. On failure *pSize keeps its old value; test
            // the pointer first.
            return a.data.data();
        }
    return nullptr;
}

BOOL bhdlSetAttr(B_FigNode* node, DWORD no, const void* data, DWORD size)
{
    // A zero size with null data is accepted as an empty record; only a non-zero size needs data.
    if (!node || (size && !data)) return FALSE;
    return bfigSetAttr(node, bhdlAttrStoreNo(no), data, size);
}

BOOL bhdlDelAttr(B_FigNode* node, DWORD no)
{
    if (!node) return FALSE;
    DWORD stored = bhdlAttrStoreNo(no);
    for (auto it = node->attrs.begin(); it != node->attrs.end(); ++it)
        if (it->no == stored) {
            // erase invalidates the iterator, so the loop must end here; one record is removed per
            // call.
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
        // With max 3 and two double-byte characters, n stops at 2, since taking the second would
        // need 4 bytes.
        if (n + w > max) break;
        n += w;
    }
    return n;
}
}  // namespace

// Reads a slot that may be full to its last byte with no zero: the scan is bounded by size, and
// out gets its own terminator. A null slot gives an empty string.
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
    // Clearing the whole slot leaves no remains of a longer old text and supplies the terminator,
    // as at most size - 1 bytes follow. It also means text must not point into the slot.
    memset(slot, 0, size);
    if (!text) return;
    memcpy(slot, text, FitLen(text, size - 1));
}

// Both outputs must hold BDM_ADDSTR_SLOT bytes, because that size is passed on as their capacity.
void bhdlAddSlotGet(const char* slot, char* front, char* back)
{
    // front: up to the first zero; back: after it, bounded by the slot.
    bhdlSlotGet(slot, BDM_ADDSTR_SLOT, front, BDM_ADDSTR_SLOT);
    size_t f = strlen(front);
    // A front text that fills the slot leaves no room for a back text, which then reads as empty.
    if (f + 1 < BDM_ADDSTR_SLOT)
        bhdlSlotGet(slot + f + 1, BDM_ADDSTR_SLOT - f - 1, back, BDM_ADDSTR_SLOT);
    else
        back[0] = 0;
}

// Lays the slot out as front, zero, back, zero. The front text has priority: at its greatest
// length, BDM_ADDSTR_SLOT - 2, the room for the back text is 0. A front of 5 bytes puts the back
// text at offset 6 with BDM_ADDSTR_SLOT - 7 bytes of room.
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

// An indent of -1.0 goes with m_bIndent FALSE and stands for no indent record.
B_CFigAttrDimDX::B_CFigAttrDimDX() : m_indent(-1.0), m_bIndent(FALSE), m_bRelation(FALSE)
{
    memset(&m_dim, 0, sizeof(m_dim));
    memset(&m_str, 0, sizeof(m_str));
    memset(&m_add, 0, sizeof(m_add));
    memset(m_relation, 0, sizeof(m_relation));
}

// The defaults are set before Load runs, so records that are missing or outside the mask stay
// zeroed.
B_CFigAttrDimDX::B_CFigAttrDimDX(B_FigNode* node, DWORD mask) : B_CFigAttrDimDX() { Load(node, mask); }

// Writes back to the node and mask remembered by the last Load. bfigAltAttrCopy has to come before
// Store, while the node still holds its old attributes.
BOOL B_CFigAttrDimDX::Commit()
{
    if (!m_pNode) return FALSE;
    bfigAltAttrCopy(m_pNode);
    return Store(m_pNode, m_dwMask);
}

std::string B_CFigAttrDimDX::GetFrontText(int slot) const
{
    if (slot < 0 || slot > 2) return std::string();
    char f[BDM_ADDSTR_SLOT], b[BDM_ADDSTR_SLOT];
    bhdlAddSlotGet(m_add.slot[slot], f, b);
    return f;
}

std::string B_CFigAttrDimDX::GetBackText(int slot) const
{
    if (slot < 0 || slot > 2) return std::string();
    char f[BDM_ADDSTR_SLOT], b[BDM_ADDSTR_SLOT];
    bhdlAddSlotGet(m_add.slot[slot], f, b);
    return b;
}

// Changes the copy in m_add; the node gets it with Commit or Store. Slots outside 0 to 2 are
// ignored.
void B_CFigAttrDimDX::SetAddText(int slot, const char* front, const char* back)
{
    if (slot >= 0 && slot <= 2) bhdlAddSlotSet(m_add.slot[slot], front, back);
}

std::string B_CFigAttrDimDX::FontText(int i) const
{
    char name[BDM_FONT_SIZE];
    GetFont(i, name, sizeof(name));
    return name;
}

void B_CFigAttrDimDX::SetDimAttr(const void* rec, DWORD size)
{
    memset(&m_dim, 0, sizeof(m_dim));
    // A shorter record leaves the remaining fields zero, and a longer one is cut to the struct.
    if (rec) memcpy(&m_dim, rec, std::min<DWORD>(size, sizeof(m_dim)));
}

void B_CFigAttrDimDX::SetDimStringAttr(const void* rec, DWORD size)
{
    memset(&m_str, 0, sizeof(m_str));
    if (rec) memcpy(&m_str, rec, std::min<DWORD>(size, sizeof(m_str)));
}

// The dimension and text records are required and must have the exact struct size; otherwise the
// result is FALSE and the old copy stays. The added strings, indent and relation are optional and
// never affect the result.
BOOL B_CFigAttrDimDX::Load(B_FigNode* node, DWORD mask)
{
    m_pNode = node;
    m_dwMask = mask;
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
        // The size must match exactly here, as the bytes are taken as one double; the relation
        // below accepts a record of another length.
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
    // The &= form does not short-circuit, so one failed record does not keep the later ones from
    // being written.
    if (mask & BDM_MASK_DIM) ok &= bhdlSetAttr(node, BHDL_ATTR_DIM, &m_dim, sizeof(m_dim));
    if (mask & BDM_MASK_TEXT) ok &= bhdlSetAttr(node, BHDL_ATTR_TEXT, &m_str, sizeof(m_str));
    if (mask & BDM_MASK_ADDSTR) ok &= bhdlSetAttr(node, BHDL_ATTR_ADDSTR, &m_add, sizeof(m_add));
    if (mask & BDM_MASK_EXTRA) {
        // An indent or relation that is not flagged as present is not written, which keeps a
        // default -1.0 or an all-zero relation off the node.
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
    // The name goes through tmp because bhdlSlotSet clears the slot before it reads the text; this
    // way name may point into the same slot.
    bhdlSlotGet(name, name ? strlen(name) : 0, tmp, sizeof(tmp));
    bhdlSlotSet(m_str.font[i], BDM_FONT_SIZE, tmp);
}

// TRUE means the slot is irregular: it has no terminator, or non-zero bytes follow the first zero.
// "AB" padded with zeros gives FALSE; "AB", a zero and then "C" gives TRUE.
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

// ---- colours, widths, expand attributes, corrections, tips

BYTE B_CIfColor::GetNo() const { return m_bNone ? 0 : GetDownConvertNo(m_color); }
BYTE B_CIfLineWidth::GetCompatibleNo() const { return m_bNone ? 0 : GetDownConvertWidthNo(m_width); }

namespace {
// Marks an absent colour or width in an expand record. Save writes it and B_CFigAttrExpand_Fig
// tests for it, so both must use the same value.
const DWORD kNone = 0xFFFFFFFFu;
}

// With neither colour nor width set the record is deleted, and the result is TRUE even if there
// was none.
BOOL B_CFigAttrExpand_Frm::Save()
{
    if (!m_pNode) return FALSE;
    bfigAltAttrCopy(m_pNode);
    if (m_color.IsNone() && m_width.IsNone()) {
        bhdlDelAttr(m_pNode, m_dwNo);
        return TRUE;
    }
    DWORD rec[3] = {m_dwClass, m_color.IsNone() ? kNone : m_color.GetColor(), m_width.IsNone() ? kNone : m_width.GetWidth()};
    // The record is class, colour, width. Without a width it ends after 8 bytes; with a width
    // alone it has all 12 and kNone in the colour place.
    return bhdlSetAttr(m_pNode, m_dwNo, rec, m_width.IsNone() ? 8 : sizeof(rec));
}

B_CFigAttrExpand_Fig::B_CFigAttrExpand_Fig(B_FigNode* node, DWORD cls, DWORD no) : m_bExist(FALSE)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(node, no, &size);
    if (!p || size < 8) return;
    // The preset kNone makes an 8-byte record read as having no width.
    DWORD rec[3] = {0, kNone, kNone};
    memcpy(rec, p, std::min<DWORD>(size, sizeof(rec)));
    // A record of another class counts as not existing, and colour and width stay unset.
    if (rec[0] != cls) return;
    m_bExist = TRUE;
    if (rec[1] != kNone) m_color.Set(rec[1]);
    if (rec[2] != kNone) m_width.Set(rec[2]);
}

B_CFigAttrDimCorrect::B_CFigAttrDimCorrect() : m_spacing(0.0), m_arrange(0) {}

BOOL bhdlChkCorrectAttr(const BYTE* rec, DWORD size)
{
    if (!rec || size < BDM_CORRECT_EXTRA || size > BDM_CORRECT_HEAD + BDM_CORRECT_MAXTEXT + 8) return FALSE;
    // A zero must lie within the record's text part, because SetCorrect builds a string from there
    // without passing a length.
    return memchr(rec + BDM_CORRECT_HEAD, 0, size - BDM_CORRECT_HEAD) != nullptr;
}

// The object is reset first, so a rejected record leaves defaults and not the previous correction.
// Expand values are applied after the one-byte numbers and override just those they carry: an e359
// with a colour but no width replaces the strike colour and keeps the record's strike width.
BOOL B_CFigAttrDimCorrect::SetCorrect(const BYTE* rec, DWORD size, const B_CFigAttrExpand_Fig* e359,
                                      const B_CFigAttrExpand_Fig* e360)
{
    *this = B_CFigAttrDimCorrect();
    if (!bhdlChkCorrectAttr(rec, size)) return FALSE;
    B_FigAttrDimCorrect h;
    memcpy(&h, rec, sizeof(h));
    // An infinite or NaN spacing is replaced by 0 so it cannot spread into later arithmetic.
    m_spacing = std::isfinite(h.spacing) ? h.spacing : 0.0;
    m_strikeColor.Set(h.strikeColor);
    m_strikeWidth.Set(h.strikeWidth);
    m_arrange = h.arrange;
    m_valueColor.Set(h.valueColor);
    m_text = CString((const char*)rec + BDM_CORRECT_HEAD);
    if (e359 && e359->IsExist()) {
        if (!e359->GetColor().IsNone()) m_strikeColor = e359->GetColor();
        if (!e359->GetLineWidth().IsNone()) m_strikeWidth = e359->GetLineWidth();
    }
    if (e360 && e360->IsExist() && !e360->GetColor().IsNone()) m_valueColor = e360->GetColor();
    return TRUE;
}

BOOL B_CFigAttrDimCorrect::SetCorrect(B_FigNode* span)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(span, BHDL_ATTR_CORRECT, &size);
    // Both expand records must carry BHDL_ATTR_CORRECT as their class, or they are ignored.
    B_CFigAttrExpand_Fig e359(span, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
    B_CFigAttrExpand_Fig e360(span, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
    return SetCorrect(p, size, &e359, &e360);
}

std::vector<BYTE> B_CFigAttrDimCorrect::MakeRecord() const
{
    size_t n = std::min<size_t>((size_t)m_text.GetLength(), BDM_CORRECT_MAXTEXT);
    // The zero fill supplies the terminator behind the text that bhdlChkCorrectAttr looks for.
    std::vector<BYTE> rec(n + BDM_CORRECT_EXTRA, 0);
    B_FigAttrDimCorrect h{};
    h.spacing = m_spacing;
    // The record has room for a number only, so a full colour or width is reduced here; this
    // function does not write the expand records.
    h.strikeColor = m_strikeColor.GetNo();
    h.strikeWidth = m_strikeWidth.GetCompatibleNo();
    h.arrange = m_arrange;
    h.valueColor = m_valueColor.GetNo();
    memcpy(rec.data(), &h, sizeof(h));
    if (n) memcpy(rec.data() + BDM_CORRECT_HEAD, m_text.GetString(), n);
    return rec;
}

B_CIfTip::B_CIfTip(const B_CFigAttrDimDX& attr, const B_FigAttrTipJacic* tips, int flag)
{
    // Both ends start from the dimension's common tip; an end whose kind is BDM_TIPJ_SAME keeps
    // it.
    m_start.kind = m_end.kind = attr.GetTipType();
    m_start.size = m_end.size = attr.GetTipSymSz();
    if (tips) {
        if (tips->startKind != BDM_TIPJ_SAME) m_start.kind = tips->startKind;
        if (tips->endKind != BDM_TIPJ_SAME) m_end.kind = tips->endKind;
        m_start.flags = tips->startFlags;
        m_end.flags = tips->endFlags;
        // Either fill bit marks both ends. This must follow the flag assignments above, which
        // would overwrite the added bit.
        if (flag == 1 && (tips->fill & (BDM_TIPJ_FILL1 | BDM_TIPJ_FILL2))) {
            m_start.flags |= 0x10000u;
            m_end.flags |= 0x10000u;
        }
    }
}
