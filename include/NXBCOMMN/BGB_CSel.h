// The selection object of the base libraries: the names of figure types.
//
// SetFigName(name, type, flag) names a figure type (16-bit type code); a
// later name replaces an earlier one. Names are kept up to
// BGB_SEL_NAME_MAX - 1 bytes, cut where a character ends. A null name
// removes the type's name. The flag is reserved (callers pass 0); a
// non-zero flag is refused (FALSE) so that no caller relies on a meaning
// it does not have. GetFigName answers the type's name, "" when it has
// none (never null).
#pragma once
#include <windows.h>
#include "bapi.h"

#define BGB_SEL_NAME_MAX 64

class NXBCOMMN_API BGB_CSel {
public:
    BGB_CSel();
    ~BGB_CSel();
    BGB_CSel(const BGB_CSel&) = delete;
    BGB_CSel& operator=(const BGB_CSel&) = delete;

    BOOL SetFigName(const char* name, WORD type, int flag);
    const char* GetFigName(WORD type) const;
    void ClearFigNames();

private:
    struct Names;
    Names* m_pNames;
};

extern NXBCOMMN_API BGB_CSel BGB_sCSel;
