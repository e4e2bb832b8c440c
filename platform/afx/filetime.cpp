// CTime.
#include "afx/afxtime.h"
#include <time.h>

namespace {

// Equals 134774 days * 86400 s * 10000000 ticks. The FILETIME constructor subtracts it and
// GetAsFileTime adds it back.
const LONGLONG kEpochDiff = 116444736000000000LL;  // 1601-01-01 to 1970-01-01 in 100 ns

// Reads the parts as local time. _mktime64 reports failure as -1, which becomes 0, so a failed
// conversion looks the same as 1970-01-01 00:00 UTC.
__time64_t fromParts(int y, int mo, int d, int h, int mi, int s, int nDST)
{
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = nDST;
    __time64_t r = _mktime64(&t);
    return r == -1 ? 0 : r;
}

} // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(fromParts(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(fromParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST))
{
}

CTime::CTime(const FILETIME& ft, int)
{
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    LONGLONG v = static_cast<LONGLONG>(u.QuadPart);
    // A zero FILETIME stays 0 instead of becoming -11644473600. Fractions of a second are cut off:
    // kEpochDiff + 19999999 gives 1.
    m_time = (v == 0) ? 0 : (v - kEpochDiff) / 10000000LL;
}

CTime PASCAL CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

bool CTime::GetLocalTm(struct tm* ptm) const
{
    if (!ptm) return false;
    return _localtime64_s(ptm, &m_time) == 0;
}

// st is written only after the conversion succeeds, so a failure leaves the caller's value alone.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    if (!GetLocalTm(&t)) return false;
    st = {};
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    return true;
}

bool CTime::GetAsFileTime(FILETIME& ft) const
{
    ULARGE_INTEGER u;
    u.QuadPart = static_cast<ULONGLONG>(m_time * 10000000LL + kEpochDiff);
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    return true;
}

// expr may read t only after GetLocalTm has filled it. A failure yields 0, which for hours,
// minutes and seconds is also a normal value.
#define VQ_PART(fn, expr)              \
    int CTime::fn() const              \
    {                                  \
        struct tm t;                   \
        return GetLocalTm(&t) ? (expr) : 0; \
    }
VQ_PART(GetYear, t.tm_year + 1900)
VQ_PART(GetMonth, t.tm_mon + 1)
VQ_PART(GetDay, t.tm_mday)
VQ_PART(GetHour, t.tm_hour)
VQ_PART(GetMinute, t.tm_min)
VQ_PART(GetSecond, t.tm_sec)
VQ_PART(GetDayOfWeek, t.tm_wday + 1)
#undef VQ_PART

CString CTime::Format(LPCSTR pszFormat) const
{
    struct tm t;
    if (!pszFormat || !GetLocalTm(&t)) return CString();
    char buf[512];
    // strftime returns 0 when the text does not fit in buf, so an overlong result comes back
    // empty, not truncated.
    size_t n = strftime(buf, sizeof(buf), pszFormat, &t);
    return CString(buf, static_cast<int>(n));
}
