// Colour words of the equipment settings.
#include "NXZCOMMN/ZGB_Color.h"

namespace {
// Turns colour words into RGB values. A word holds either a 24-bit RGB value, as reported by
// IsRGB, or a colour number in its low byte, which TableRGB looks up.
const COLORREF kTable16[16] = {
    RGB(255, 255, 255), RGB(255, 0, 0),   RGB(255, 255, 0), RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),   RGB(255, 0, 255), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(128, 0, 0),   RGB(128, 128, 0), RGB(0, 128, 0),
    RGB(0, 128, 128),   RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 0, 0),
};
}

COLORREF ZGB_CColor::TableRGB(int no)
{
    if (no >= 1 && no <= 16)
        return kTable16[no - 1];
    // Number 17 gives 0, 136 gives 119 * 255 / 238 = 127, and 255 gives 255.
    if (no >= 17 && no <= 255) {
        // grey ramp from dark to light
        int v = (no - 17) * 255 / (255 - 17);
        return RGB(v, v, v);
    }
    return 0;
}

void ZGB_CColor::SetColorNo(int no)
{
    if (no == ZGB_COLOR_USER_NO) {
        m_dwColor = ZGB_COLOR_RGB_FLAG;
        return;
    }
    // Numbers out of range become 1, which is white.
    if (no < 1 || no > 255)
        no = 1;
    m_dwColor = (DWORD)no;
}

int ZGB_CColor::GetColorNo() const
{
    return IsRGB() ? ZGB_COLOR_USER_NO : (int)(m_dwColor & 0xFF);
}

COLORREF ZGB_CColor::GetRGB() const
{
    if (IsRGB())
        return m_dwColor & 0xFFFFFF;
    return TableRGB((int)(m_dwColor & 0xFF));
}
