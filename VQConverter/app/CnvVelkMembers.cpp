// The program's own members of the Velk conversion table: the virtual
// table (with the destructor), copy construction, assignment and the
// skip-layer flag.
#include "NXBCNV/BCN_CCnvVelk.h"

BCN_CCnvVelk::BCN_CCnvVelk(const BCN_CCnvVelk& src)
    : BBATR_CCnvVelk(src),
      m_layerMap(src.m_layerMap),
      m_layerMap2(src.m_layerMap2),
      m_colorMap(src.m_colorMap),
      m_lineTypeMap(src.m_lineTypeMap),
      m_lineWidthMap(src.m_lineWidthMap),
      m_speciallyLayers(src.m_speciallyLayers),
      m_layerList(src.m_layerList),
      m_dwValue(src.m_dwValue),
      m_table(src.m_table),
      m_bSkipLayer(src.m_bSkipLayer)
{
    m_w[0] = src.m_w[0];
    m_w[1] = src.m_w[1];
    m_dw[0] = src.m_dw[0];
    m_dw[1] = src.m_dw[1];
}

// The maps copy their ordered maps: each table owns its own.
BCN_CCnvVelk& BCN_CCnvVelk::operator=(const BCN_CCnvVelk& src)
{
    if (this == &src)
        return *this;
    BBATR_CCnvVelk::operator=(src);
    m_layerMap = src.m_layerMap;
    m_layerMap2 = src.m_layerMap2;
    m_colorMap = src.m_colorMap;
    m_lineTypeMap = src.m_lineTypeMap;
    m_lineWidthMap = src.m_lineWidthMap;
    m_speciallyLayers = src.m_speciallyLayers;
    m_layerList = src.m_layerList;
    m_dwValue = src.m_dwValue;
    m_table = src.m_table;
    m_w[0] = src.m_w[0];
    m_w[1] = src.m_w[1];
    m_dw[0] = src.m_dw[0];
    m_dw[1] = src.m_dw[1];
    m_bSkipLayer = src.m_bSkipLayer;
    return *this;
}

// The maps' destructors free their ordered maps.
BCN_CCnvVelk::~BCN_CCnvVelk() {}

void BCN_CCnvVelk::SetSkipLayer(bool bSkip)
{
    m_bSkipLayer = bSkip;
}

bool BCN_CCnvVelk::IsSkipLayer()
{
    return m_bSkipLayer;
}
