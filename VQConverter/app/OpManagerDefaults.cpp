// Default bodies of four virtual functions of the base libraries'
// operation manager, exported by the program: each answers false.
#define BOP_DEFAULTS_EXPORT
#include "VelkBase.h"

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
