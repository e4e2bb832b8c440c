// Conversion-table base for Velk drawings, and the Velk attribute records
// it speaks of.
//
// Only what the tables share so far is declared here; the conversions
// themselves belong to the converter layer.
#pragma once
#include <windows.h>
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBCOMMN/BBATR_CCnvBase.h"

// Colour data of a Velk drawing, 4 bytes as it stands in Velk records;
// ordered by its value, so that it can key a map.
struct BVelk_ColorData {
    DWORD dwData;
    bool operator<(const BVelk_ColorData& o) const { return dwData < o.dwData; }
    bool operator==(const BVelk_ColorData& o) const { return dwData == o.dwData; }
};
static_assert(sizeof(BVelk_ColorData) == 4, "Velk colour data is 4 bytes");

// A layer of a Velk drawing that converts in a way of its own: its Velk
// layer number and the Quon layer it becomes.
struct BBATR_VelkSpeciallyLayer {
    WORD wVelkLayer;
    BBATR_Layer layer;
};

class BBATR_CCnvVelk : public BBATR_CCnvBase {
public:
    BBATR_CCnvVelk() {}
    BBATR_CCnvVelk(const BBATR_CCnvVelk&) = default;
    BBATR_CCnvVelk& operator=(const BBATR_CCnvVelk&) = default;
    ~BBATR_CCnvVelk() override {}
};
