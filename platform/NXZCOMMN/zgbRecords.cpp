// System-wide records, the settings of a drawing, and the equipment
// drawing objects of the equipment settings library.
#include "NXZCOMMN/ZGB_CShoki.h"
#include "NXZCOMMN/ZGB_CSysGbl.h"
#include "NXZCOMMN/ZGB_CZum.h"
#include "NXZCOMMN/ZGB_OldRecords.h"
#include <cstring>

// Sets up the settings records as zeroed memory, copies and compares drawing settings byte by
// byte, and manages the drawing objects by id. ZGB_sCSys holds those objects in a vector indexed
// by id, where 0 is never valid and a null slot means no drawing. ZumCreate fills a slot, ZidToPtr
// reads it, and ZumDestroy or the destructor frees the object.
ZGB_CSuply::ZGB_CSuply()
{
    std::memset((void*)this, 0, sizeof(*this));
}

ZGB_CSysGbl::ZGB_CSysGbl()
{
    std::memset((void*)this, 0, sizeof(*this));
    // Runs after the clearing, since zero is not among the colour numbers 1 to 255.
    for (tagZGB_OmitEntry& e : omit.entry)
        e.color.SetColorNo(1);
    init = 1;
}

// Both kinds share one array, with the rows of kind 2 directly after those of kind 1.
// DmpHdlRowCount gives the number of rows valid behind the pointer.
double (*ZGB_CSysGbl::DmpHdlRows(int kind))[3]
{
    if (kind == 1)
        return &dmpHdl[0];
    if (kind == 2)
        return &dmpHdl[ZGB_DMPHDL_ROWS1];
    return nullptr;
}

int ZGB_CSysGbl::DmpHdlRowCount(int kind)
{
    return kind == 1 ? ZGB_DMPHDL_ROWS1 : kind == 2 ? ZGB_DMPHDL_ROWS2 : 0;
}

// ZGB_CShoki is a plain record: it is set up, copied and compared byte for
// byte, padding included, so that a copy compares equal to its source.
ZGB_CShoki::ZGB_CShoki()
{
    std::memset((void*)this, 0, sizeof(*this));
}

ZGB_CShoki::ZGB_CShoki(const ZGB_CShoki& o)
{
    std::memcpy((void*)this, (const void*)&o, sizeof(*this));
}

ZGB_CShoki& ZGB_CShoki::operator=(const ZGB_CShoki& o)
{
    if (this != &o)
        std::memmove((void*)this, (const void*)&o, sizeof(*this));
    return *this;
}

BOOL ZGB_CShoki::operator==(const ZGB_CShoki& o) const
{
    // The comparison stops before m_pSysGbl, so members placed from there on do not count.
    size_t n = offsetof(ZGB_CShoki, m_pSysGbl);
    return std::memcmp((const void*)this, (const void*)&o, n) == 0;
}

void ZGB_CShoki::CopyRules(const ZGB_CShoki& o)
{
    if (this == &o)
        return;
    // The assignment overwrites every byte, so this object's own pointers are saved and put back.
    ZGB_CSysGbl* gbl = m_pSysGbl;
    ZGB_CSuply* sup = m_pSuply;
    *this = o;
    m_pSysGbl = gbl;
    m_pSuply = sup;
}

void ZGB_CShoki::CheckAllLayerData()
{
    // Keeps the low three bits, limiting the values to 0 to 7: 13 becomes 5.
    for (ZGB_CPyoto& y : m_pyoto)
        y.fixed.layerEx.sub &= 7;
    for (ZGB_CDyoto& y : m_dyoto)
        y.fixed.layerEx.sub &= 7;
    for (tagZGB_DrawSlb_v2& e : m_drawSlbV2)
        e.data[1] &= 7;
}

ZGB_CPyoto* ZGB_CShoki::GetPyoto(int i)
{
    return (i >= 0 && i < ZGB_PYOTO_COUNT) ? &m_pyoto[i] : nullptr;
}
const ZGB_CPyoto* ZGB_CShoki::GetPyoto(int i) const
{
    return (i >= 0 && i < ZGB_PYOTO_COUNT) ? &m_pyoto[i] : nullptr;
}
ZGB_CDyoto* ZGB_CShoki::GetDyoto(int i)
{
    return (i >= 0 && i < ZGB_DYOTO_COUNT) ? &m_dyoto[i] : nullptr;
}
const ZGB_CDyoto* ZGB_CShoki::GetDyoto(int i) const
{
    return (i >= 0 && i < ZGB_DYOTO_COUNT) ? &m_dyoto[i] : nullptr;
}

ZGB_CSys ZGB_sCSys;

ZGB_CSys::ZGB_CSys() : m_nInit(0), m_pZums(new std::vector<ZGB_CZum*>()) {}

ZGB_CSys::~ZGB_CSys()
{
    for (ZGB_CZum* z : *m_pZums)
        delete z;
    delete m_pZums;
}

ZGB_CZum* ZGB_CSys::ZumCreate(WORD zid)
{
    if (zid == 0)
        return nullptr;
    // Creating id 5 in an empty table makes six slots, all null at first. The reference below is
    // taken after the resize, which may move the slots.
    if (m_pZums->size() <= zid)
        m_pZums->resize((size_t)zid + 1, nullptr);
    ZGB_CZum*& slot = (*m_pZums)[zid];
    // An existing drawing is returned as it is, not replaced.
    if (!slot)
        slot = new ZGB_CZum(zid);
    return slot;
}

BOOL ZGB_CSys::ZumDestroy(WORD zid)
{
    if (zid != 0 && zid < m_pZums->size()) {
        // The slot is cleared so that ZidToPtr gives null and the id can be created again. An
        // unknown id also answers TRUE.
        delete (*m_pZums)[zid];
        (*m_pZums)[zid] = nullptr;
    }
    return TRUE;
}

ZGB_CZum* ZGB_CSys::ZidToPtr(WORD zid) const
{
    if (zid == 0 || zid >= m_pZums->size())
        return nullptr;
    return (*m_pZums)[zid];
}
