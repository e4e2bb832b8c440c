// The plug-in entry and the six handler procedures of the chain
// dimensions. Every procedure first hands the message to the driver's SXF
// supplement hook (unless the message carries B_MSG_NOSXF), then routes it
// by the table of its kind to the operation, a constant answer, a driver
// function, or the driver's default handler.
//
// HandlerEntry is exported by name and as ordinal 1, with the standard
// calling convention of the system's exports (one 32-bit argument).
#include <windows.h>
#include "bhdOps.h"
#include "BRENORST/ltrace.h"

namespace {

int RunOp(const BhdlRow* row, int col, const BhdlCall& c)
{
    BhdlOp op = row->op[col];
    if (!op) {
        // A cell without its operation refuses (the table test sees that
        // none is left so).
        if (ltraceIsEnabled()) ltraceCall("bhdlPending", "%u,0x%X", (unsigned)(289 + col), (unsigned)c.message);
        return bhdlRefuse();
    }
    return op(c);
}

}  // namespace

int bhdlRefuse()
{
    SetLastError(0x21000002);
    return BHDL_FAIL;
}

int bhdlRoute(WORD kind, DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    B_FigNode* node = bobjCurrentNode(0);
    if (!(message & B_MSG_NOSXF)) bsxfSupplimentMsg(node, message, parameter, extra, element);
    int col = kind - 289;
    const BhdlRow* row = (col >= 0 && col < 6) ? bhdlFindRow(message) : nullptr;
    BhdlCall c{message, parameter, extra, element, node, kind};
    if (!row) return bobjDefHandler(message, parameter, extra, element);
    switch (row->cell[col]) {
    case BHDL_CELL_OWN: return RunOp(row, col, c);
    case BHDL_CELL_AS289: return RunOp(row, 0, c);
    case BHDL_CELL_AS290: return RunOp(row, 1, c);
    case BHDL_CELL_ZERO: return BHDL_DONE;
    case BHDL_CELL_YES: return BHDL_YES;
    case BHDL_CELL_DRIVER:
        if (message == 0xC0000205u) return bhdlSubChkSelElem(parameter, extra, element);
        return bhdlDispatchMessageGrp(message, parameter, extra, element);
    default:
        return bobjDefHandler(message, parameter, extra, element);
    }
}

static int bhdlDimcProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(289, m, p, e, el); }
static int bhdlDimcMotifProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(290, m, p, e, el); }
static int bhdlDimAccProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(291, m, p, e, el); }
static int bhdlDimAccMotifProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(292, m, p, e, el); }
static int bhdlDimStrProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(293, m, p, e, el); }
static int bhdlDimStrMotifProc(DWORD m, void* p, int e, tagB_FigElem* el) { return bhdlRoute(294, m, p, e, el); }

extern "C" int WINAPI HandlerEntry(int flag)
{
    if (!flag) return 1;
    bobjRegstFigHandler(289, &bhdlDimcProc);
    bobjRegstFigHandler(290, &bhdlDimcMotifProc);
    bobjRegstFigHandler(291, &bhdlDimAccProc);
    bobjRegstFigHandler(292, &bhdlDimAccMotifProc);
    bobjRegstFigHandler(293, &bhdlDimStrProc);
    bobjRegstFigHandler(294, &bhdlDimStrMotifProc);
    return 1;
}

void bhdlDebugError(const char* file, int line)
{
    char buf[300];
    wsprintfA(buf, "NXBHDLCV: error in %s(%d)\n", file, line);
    OutputDebugStringA(buf);
    if (ltraceIsEnabled()) ltraceCall("bhdlDebugError", "%s,%d", file, line);
}
