// The equipment drawing object and the equipment settings library's
// system object.
//
// ZGB_CZum is the equipment drawing object of one drawing: it carries the
// drawing's difference flags, one for air conditioning and one for
// sanitary plumbing (32-bit each; what sets them to 1 lies outside this
// library). The system object ZGB_sCSys keeps one ZGB_CZum per drawing id:
// the equipment library creates it at drawing start (ZumCreate) and
// removes it at drawing end (ZumDestroy); ZidToPtr finds it (NULL for an
// id without one).
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"

#define ZGB_SABUN_AIRCON   5
#define ZGB_SABUN_SANITARY 6

class NXZCOMMN_API ZGB_CZum {
public:
    explicit ZGB_CZum(WORD zid) : m_wZid(zid), m_dwSabunAir(0), m_dwSabunSan(0) {}
    WORD GetZid() const { return m_wZid; }
    // The difference flag of equipment kind 6 (sanitary) or of any other
    // kind (air conditioning).
    DWORD GetSabunFlag(WORD kind) const { return kind == ZGB_SABUN_SANITARY ? m_dwSabunSan : m_dwSabunAir; }
    void SetSabunFlag(WORD kind, DWORD v) { (kind == ZGB_SABUN_SANITARY ? m_dwSabunSan : m_dwSabunAir) = v; }
    DWORD* SabunFlagPtr(WORD kind) { return kind == ZGB_SABUN_SANITARY ? &m_dwSabunSan : &m_dwSabunAir; }

private:
    WORD  m_wZid;
    DWORD m_dwSabunAir;
    DWORD m_dwSabunSan;
};

class NXZCOMMN_API ZGB_CSys {
public:
    ZGB_CSys();
    ~ZGB_CSys();
    ZGB_CSys(const ZGB_CSys&) = delete;
    ZGB_CSys& operator=(const ZGB_CSys&) = delete;

    // The first int of the object: 0 after construction; the equipment
    // library sets it to 1 when its system starts.
    int m_nInit;

    // Creates the drawing object of drawing id zid (an existing one is
    // kept); NULL for id 0.
    ZGB_CZum* ZumCreate(WORD zid);
    // Removes it; TRUE also when there was none.
    BOOL ZumDestroy(WORD zid);
    // NULL for id 0 and for an id without a drawing object.
    ZGB_CZum* ZidToPtr(WORD zid) const;

private:
    std::vector<ZGB_CZum*>* m_pZums;
};

extern NXZCOMMN_API ZGB_CSys ZGB_sCSys;
