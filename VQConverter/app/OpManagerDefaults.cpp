// Default bodies of four virtual functions of the base libraries'
// operation manager, exported by the program: each answers false.
#define BOP_DEFAULTS_EXPORT
#include "VelkBase.h"

// The class is imported from the base library; these four members are the
// program's own, defined and exported here.
#pragma GCC diagnostic ignored "-Wattributes"

bool BOP_CManager::SetSupplyCoeff(int)
{
    return false;
}

bool BOP_CManager::SetLineFontNotDecompose(std::vector<int>&)
{
    return false;
}

bool BOP_CManager::WriteConverterData(void*, const char*, void*, void*)
{
    return false;
}

bool BOP_CManager::GetLineFontProperty(int, CString&)
{
    return false;
}
