// Word processing, the temporary-point rule and the connection group (see
// bwo.h and BFG_CConnectMng.h).
#include "NXBDRIVE/bwo.h"
#include "NXBDRIVE/BFG_CConnectMng.h"
#include <cmath>
#include "BRENORST/ltrace.h"

namespace {
// Zero means no rounding; brevsSetTempPtPitch keeps it either zero or finite and positive, so
// brevsTempPt can divide by it.
double g_pitch = 0.0;
// Counts the groups begun and not yet ended over all BFG_CConnectMng objects.
int g_connectDepth = 0;
}  // namespace

BWO_CWordProc::BWO_CWordProc()
{
    BWO_StringAttr a{};
    a.height = 2.5;
    a.width = 2.0;
    a.spacing = 0.5;
    a.pitch = 2.5 * 1.5;
    a.flags = BWO_STR_INCLUDE;
    a.attr = BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    m_cur = a;
    m_user = a;
}

BWO_CWordProc* bwoGetWordProc()
{
    static BWO_CWordProc s_proc;
    return &s_proc;
}

// Turns every CR, LF or CRLF into CRLF, drops line ends at the tail and returns the line count.
// "a\rb\n\n" becomes "a\r\nb" and gives 2; text made only of line ends becomes empty and gives 0.
int bwoIncludeString(std::string* text)
{
    if (!text) return 0;
    std::string out;
    out.reserve(text->size() + 16);
    for (size_t i = 0; i < text->size(); ++i) {
        char c = (*text)[i];
        if (c == '\r') {
            // Skipping the LF of a CRLF pair keeps it from being counted as a second line end.
            if (i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
    *text = out;
    if (out.empty()) return 0;
    int lines = 1;
    for (size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 2)) ++lines;
    return lines;
}

void brevsSetTempPtPitch(double pitch) { g_pitch = (std::isfinite(pitch) && pitch > 0) ? pitch : 0.0; }

// Returns 2 when the point was rounded, 0 when it was only copied. With pitch 5, x 12.4 goes to 10
// and 12.5 to 15.
int brevsTempPt(BGB_CZum*, const tagRPT& in, tagRPT* out)
{
    if (!out) return 0;
    *out = in;
    if (g_pitch <= 0 || !std::isfinite(in.x) || !std::isfinite(in.y)) return 0;
    out->x = std::floor(in.x / g_pitch + 0.5) * g_pitch;
    out->y = std::floor(in.y / g_pitch + 0.5) * g_pitch;
    return 2;
}

BFG_CConnectMng::BFG_CConnectMng(int restart) : m_nRestart(restart), m_bBegun(FALSE) {}

BFG_CConnectMng::~BFG_CConnectMng()
{
    // A group left open is closed here, so the shared depth comes back down.
    if (m_bBegun) End();
}

void BFG_CConnectMng::Begin()
{
    ltraceCall("BFG_CConnectMng::Begin", "%d", m_nRestart);
    if (m_bBegun) return;
    m_bBegun = TRUE;
    ++g_connectDepth;
}

void BFG_CConnectMng::End()
{
    ltraceCall("BFG_CConnectMng::End");
    if (!m_bBegun) return;
    m_bBegun = FALSE;
    --g_connectDepth;
}

int BFG_CConnectMng::GetDepth() { return g_connectDepth; }
