// The system's text styles.
#include "NXBCOMMN/BGB_CSys.h"
#include <cstdio>
#include <cstring>

// Holds a fixed set of text styles with a name for each, both reached by the same number from 0 to
// STYLES - 1. The constructor gives every style the same size and a numbered name; the setters
// replace one entry, and numbers out of range change nothing.
BGB_CWord::BGB_CWord()
{
    for (BGB_StringStyle& s : m_style) {
        memset(&s, 0, sizeof(s));
        s.height = 2.5;
        s.width = 2.0;
        s.spacing = 0.5;
    }
    for (int i = 0; i < STYLES; ++i) snprintf(m_names[i], sizeof(m_names[i]), "パターン%d", i);
}

const char* BGB_CWord::GetPatternName(int no) const { return (no >= 0 && no < STYLES) ? m_names[no] : ""; }

BOOL BGB_CWord::SetPatternName(int no, const char* name)
{
    if (no < 0 || no >= STYLES) return FALSE;
    snprintf(m_names[no], sizeof(m_names[no]), "%s", name ? name : "");
    return TRUE;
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
    // The font name is copied as it comes, so its last byte is forced to zero.
    m_style[no].font[sizeof(style.font) - 1] = 0;
    return TRUE;
}
