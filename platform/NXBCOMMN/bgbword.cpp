// The system's text styles.
#include "NXBCOMMN/BGB_CSys.h"
#include <cstring>

BGB_CWord::BGB_CWord()
{
    for (BGB_StringStyle& s : m_style) {
        memset(&s, 0, sizeof(s));
        s.height = 2.5;
        s.width = 2.0;
        s.spacing = 0.5;
    }
}

BOOL BGB_CWord::GetStringAttr(int no, BGB_StringStyle* out) const
{
    if (no < 0 || no >= STYLES || !out) return FALSE;
    *out = m_style[no];
    return TRUE;
}

BOOL BGB_CWord::SetStringAttr(int no, const BGB_StringStyle& style)
{
    if (no < 0 || no >= STYLES) return FALSE;
    m_style[no] = style;
    m_style[no].font[sizeof(style.font) - 1] = 0;
    return TRUE;
}
