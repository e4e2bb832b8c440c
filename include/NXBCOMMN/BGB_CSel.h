// The selection object of the base libraries: the names of figure types.
//
// SetFigName(name, type, flag) names a figure type (16-bit type code); a
// later name replaces an earlier one. Names are kept up to
// BGB_SEL_NAME_MAX - 1 bytes, cut where a character ends. A null name
// removes the type's name. The flag is reserved (callers pass 0); a
// non-zero flag is refused (FALSE) so that no caller relies on a meaning
// it does not have. GetFigName answers the type's name, "" when it has
// none (never null); the text stays valid until the type is named again.
//
// The selection state that commands leave: a state word and two lists of
// the figure types selected (list 0 and list 1). HasStateFlag(mask) is
// TRUE when every bit of a non-zero mask is set; HasFigType(list, type)
// when the type is in that list. Nothing in the converter selects figures,
// so both stay empty unless a caller sets them.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"

#define BGB_SEL_NAME_MAX 64

// The first record of the selection's condition list: the area mode, the
// switch value (not 0 while a selection condition holds the selecting
// commands back) and the unit mode.
struct BGB_SelCond {
    int nAreaMode = 0;
    int nSwitch = 0;
    int nUnitMode = 0;
};

class NXBCOMMN_API BGB_CSel {
public:
    BGB_CSel();
    ~BGB_CSel();
    BGB_CSel(const BGB_CSel&) = delete;
    BGB_CSel& operator=(const BGB_CSel&) = delete;

    BOOL SetFigName(const char* name, WORD type, int flag);
    const char* GetFigName(WORD type) const;
    void ClearFigNames();

    void SetState(DWORD state);
    DWORD GetState() const;
    BOOL HasStateFlag(DWORD mask) const;
    // list 0 or 1; FALSE for another list or a negative count.
    BOOL SetFigTypes(int list, const WORD* types, int count);
    BOOL HasFigType(int list, WORD type) const;
    void ClearSelection();

    // Selection sets: set 1 is the first. A set is free while no command
    // holds it (every set is free unless a caller takes it).
    BOOL IsSelSetFree(int set) const;
    void SetSelSetFree(int set, BOOL bFree);
    // The figures selected in a drawing (the drawing driver's nodes, opaque
    // here): the selecting commands set them, ClearSelection forgets them.
    void SetSelFigures(WORD zid, const std::vector<void*>& figs);
    std::vector<void*> GetSelFigures(WORD zid) const;

    BGB_SelCond m_cond;

private:
    struct Names;
    Names* m_pNames;
};

extern NXBCOMMN_API BGB_CSel BGB_sCSel;

// The first figure selected in the drawing zid; null when none is.
NXBCOMMN_API void* bselGetSelFigInit(WORD zid);
