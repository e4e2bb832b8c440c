// Figure handlers: registration, dispatch, the default handler of the base
// kinds, creation, deletion and sequential reading.
#include "NXBDRIVE/bobj.h"
#include "bfigpool.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "BRENORST/ltrace.h"
#include <cmath>
#include <cstring>

namespace {

// The handler of every kind, by kind (no handler: the default handler).
B_FigHandlerProc g_handlers[0x10000];

// The node whose handler is running, null outside a send and during bobjSendStatic. bobjDefHandler
// falls back on it when it is called without an element.
B_FigNode* g_current = nullptr;

// Detached nodes being created or read, with the sheet they are made for.
std::vector<std::pair<const B_FigNode*, BGB_CSheet*>>& Making()
{
    // Works as a stack: creations and reads nest, and the innermost one is at the back.
    static std::vector<std::pair<const B_FigNode*, BGB_CSheet*>> v;
    return v;
}
// The destructor pops whatever entry is last, so these scopes must end in the reverse order of
// their start. Keep them as plain locals.
struct MakingScope {
    explicit MakingScope(const B_FigNode* n, BGB_CSheet* s) { Making().push_back({n, s}); }
    ~MakingScope() { Making().pop_back(); }
};

// Keeps the previous node so that a handler which sends to its children finds itself current again
// after each send.
struct CurrentScope {
    B_FigNode* saved;
    explicit CurrentScope(B_FigNode* n) : saved(g_current) { g_current = n; }
    ~CurrentScope() { g_current = saved; }
};

// The kinds whose geometry has a known shape here. Creation, reading and B_MSG_CHECK test only
// these with GeometryFits and leave other kinds to their own handlers.
BOOL IsBaseKind(WORD k)
{
    switch (k) {
    case B_FIGKIND_GROUP: case B_FIGKIND_LINE: case B_FIGKIND_ARC: case B_FIGKIND_CIRCLE:
    case B_FIGKIND_POLYLINE: case B_FIGKIND_POLYGON: case B_FIGKIND_TEXT: case B_FIGKIND_RASTER:
        return TRUE;
    default:
        return FALSE;
    }
}

int Fail()
{
    SetLastError(0x21000002);
    return B_OBJ_FAIL;
}

// Tells whether the count and the sizes of the numbers suit the kind. A kind without a case passes
// as long as its numbers are finite.
BOOL GeometryFits(const B_FigNode* n)
{
    const B_FigGeom& g = n->geom;
    // Must come before the size tests: an infinite radius would pass g[2] > 0.
    for (double v : g)
        if (!std::isfinite(v)) return FALSE;
    size_t c = g.size();
    switch (n->Kind()) {
    case B_FIGKIND_GROUP: return c == 0;
    case B_FIGKIND_LINE: return c == 4;
    case B_FIGKIND_ARC: return c == 5 && g[2] > 0;
    case B_FIGKIND_CIRCLE: return c == 3 && g[2] > 0;
    // Points lie as x, y pairs, so two points need four numbers here and the three points of a
    // polygon need six.
    case B_FIGKIND_POLYLINE: return c >= 4 && c % 2 == 0;
    case B_FIGKIND_POLYGON: return c >= 6 && c % 2 == 0;
    case B_FIGKIND_TEXT: return c == 4 && g[2] > 0;
    case B_FIGKIND_RASTER: {
        if (c != 6 || g[4] < 0 || g[5] < 0 || g[4] > 65536 || g[5] > 65536) return FALSE;
        // The text holds four bytes for each cell: 10 by 20 needs exactly 800. The whole-number
        // test is needed besides, as 2.5 by 2 would also give a matching 20 bytes.
        double bytes = g[4] * g[5] * 4;
        return bytes == (double)n->text.size() && g[4] == std::floor(g[4]) && g[5] == std::floor(g[5]);
    }
    default: return TRUE;
    }
}

// The matrix is two rows of three, with the shift in m[2] and m[5]. Both results are worked out
// before either is stored, because the new y still needs the old x.
void Apply(const double m[6], double& x, double& y)
{
    double nx = m[0] * x + m[1] * y + m[2];
    double ny = m[3] * x + m[4] * y + m[5];
    x = nx;
    y = ny;
}

void Transform(B_FigNode* n, const double m[6])
{
    B_FigGeom& g = n->geom;
    // The one factor for lengths that cannot stretch differently in x and y. It is the root of the
    // area factor: scales of 2 and 8 give 4. The absolute value keeps mirroring matrices, whose
    // determinant is negative, usable.
    double s = std::sqrt(std::fabs(m[0] * m[4] - m[1] * m[3]));
    switch (n->Kind()) {
    case B_FIGKIND_LINE: case B_FIGKIND_POLYLINE: case B_FIGKIND_POLYGON:
    case B_FIGKIND_CIRCLE: case B_FIGKIND_ARC: case B_FIGKIND_TEXT:
        bhdlTransformForm(n, m, s);
        break;
    // Both sizes take the same factor, so the proportions stay. g[4] and g[5] are left alone,
    // since GeometryFits compares their product with the byte count of the text.
    case B_FIGKIND_RASTER:
        // Rasters stay upright: their corner moves and their size scales.
        if (g.size() == 6) { Apply(m, g[0], g[1]); g[2] *= s; g[3] *= s; }
        break;
    default:
        break;
    }
}

void SetLayerDeep(B_FigNode* n, WORD layer)
{
    bfigAltAttrCopy(n);
    // A form keeps its layer in the same word as its flag bits, so only the layer bits are
    // exchanged, and the new value is masked so that it cannot reach the flags.
    if (bhdlIsForm(n))
        bhdlSetAttrWord(n, (bhdlAttrWord(n) & ~BHDL_AW_LAYER) | (layer & BHDL_AW_LAYER));
    else
        n->attr.layer = layer;
    for (B_FigNode* c = n->child; c; c = c->next) SetLayerDeep(c, layer);
}

// Takes over the node's own data only. Kind, group number and links stay as they are; the children
// are copied by B_MSG_COPY, each through its own handler.
void CopyFrom(B_FigNode* dst, const B_FigNode* src)
{
    dst->subKind = src->subKind;
    dst->attr = src->attr;
    dst->geom = src->geom;
    dst->text = src->text;
    dst->attrs = src->attrs;
}

// The default handler's creation from a creation record.
int CreateFrom(B_FigNode* node, const B_ObjCreateRec* rec)
{
    // A count without its pointer is refused before the node is touched. A null pointer with a
    // count of zero is fine.
    if (!rec || (rec->nGeom && !rec->geom) || (rec->nText && !rec->text)) return Fail();
    node->subKind = rec->subKind;
    node->attr = rec->attr;
    node->geom.resize(rec->nGeom);
    bfigCopyGeom(node->geom.data(), rec->geom, rec->nGeom);
    // Assigns only when there is text to store or old text to clear. The empty literal stands in
    // for a null pointer, which assign must not be given.
    if (rec->nText || !node->text.empty()) node->text.assign(rec->text ? rec->text : "", rec->nText);
    return (IsBaseKind(node->Kind()) && !GeometryFits(node)) ? Fail() : 0;
}

// Reads the records of one group until the sequence reports kind 0, then answers its error number,
// so 0 means a proper end. The closing delimiter is left for bobjSequential to check and skip.
int ReadNode(B_FigNode* node, BFG_CSeqNode* seq)
{
    for (;;) {
        DWORD k = seq->GetRecKind();
        if (k == 0) return (int)seq->GetErrNo();
        int r = 0;
        switch (k) {
        case BFG_REC_ATTR:
            r = seq->CreateAttr(1);
            break;
        case BFG_REC_FORM:
            r = seq->Create();
            break;
        case BFG_REC_GROUP:
            // The nested group comes back here through its own B_MSG_READ, one level deeper, and
            // is appended to node when it has been read.
            if (!bobjSequential(seq->GetSheet(), seq, 0, node)) {
                seq->SetErrNo(BFG_SEQ_ERR_FRAME);
                return (int)seq->GetErrNo();
            }
            break;
        default:
            // The head, the end of the own records and records of kinds
            // this driver does not know are passed over.
            r = seq->FileRead();
            break;
        }
        if (r != 0) return r;
    }
}

// The shown forms below a node, in tree order.
void CollectShownForms(B_FigNode* node, std::vector<B_FigNode*>& out)
{
    // The descent stops at a form, shown or not, so forms below another form are not collected.
    // The node itself is not tested either.
    for (B_FigNode* c = node->child; c; c = c->next) {
        if (bhdlIsForm(c)) {
            if (bhdlIsShown(c)) out.push_back(c);
        } else {
            CollectShownForms(c, out);
        }
    }
}

}  // namespace

// Selection and the conversion targets (cnvsink.cpp).
int bobjDefHandlerConvert(DWORD message, void* parameter, B_FigNode* node);

// Replaces any earlier handler of the kind; a null proc gives the kind back to the default
// handler. The table has an entry for every WORD, so the index needs no range check.
BOOL bobjRegstFigHandler(WORD kind, B_FigHandlerProc proc)
{
    ltraceCall("bobjRegstFigHandler", "%u,%p", (unsigned)kind, (void*)proc);
    g_handlers[kind] = proc;
    return TRUE;
}

B_FigHandlerProc bobjGetFigHandler(WORD kind) { return g_handlers[kind]; }

B_FigNode* bobjCurrentNode(int) { return g_current; }

// Leaves a trace entry and does nothing to the node.
void bsxfSupplimentMsg(B_FigNode* node, DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    ltraceCall("bsxfSupplimentMsg", "%p,0x%X,%p,%d,%p", (void*)node, (unsigned)message, parameter, extra, (void*)element);
}

int bobjDefHandler(DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    ltraceCall("bobjDefHandler", "0x%X,%p,%d,%p", (unsigned)message, parameter, extra, (void*)element);
    long scripted = 0;
    // A scripted answer replaces the whole handling, so it is taken before the node is looked up.
    if (lscriptTake("bobjDefHandler", &scripted)) return (int)scripted;
    // The element passed in wins over the current node. With neither there is nothing to act on,
    // and the message counts as done.
    B_FigNode* node = element ? element : g_current;
    if (!node) return 0;
    // A message that skips the SXF hook is the same message here.
    switch (message & ~B_MSG_NOSXF) {
    case B_MSG_READ: {
        BFG_CSeqNode* seq = (BFG_CSeqNode*)parameter;
        if (!seq) return Fail();
        return ReadNode(node, seq);
    }
    case B_MSG_WRITE: {
        BFG_CNodeSeq* ns = (BFG_CNodeSeq*)parameter;
        if (!ns || ns->WriteNode(node) != 0) return Fail();
        return 0;
    }
    case B_MSG_COPY: {
        B_ObjCopyRec* rec = (B_ObjCopyRec*)parameter;
        if (!rec || !rec->source) return Fail();
        CopyFrom(node, rec->source);
        for (B_FigNode* c = rec->source->child; c; c = c->next) {
            // The copy is a child while its handler runs (it sees its sheet).
            B_FigNode* cc = bfigNewNode(c->kind);
            bfigAppendChild(node, cc);
            B_ObjCopyRec sub{c, rec->keepSize};
            // The child's own handler does the copying, so a kind with a registered handler can
            // add to it, and grandchildren follow by the same path.
            if (bobjSend(cc, B_MSG_COPY, &sub) != 0) {
                // A handler that refused may have removed its node already.
                for (B_FigNode* k = node->child; k; k = k->next)
                    if (k == cc) {
                        bfigFreeNode(cc);
                        break;
                    }
                return Fail();
            }
        }
        return 0;
    }
    case B_MSG_FROMFORM: {
        // A plain figure from a form: its geometry and attribute (the
        // form's flag bits off), a text's characters.
        const B_FigNode* f = (const B_FigNode*)parameter;
        if (!f || f->Kind() != node->Kind()) return Fail();
        node->attr = f->attr;
        // The attribute word of a form mixes flags with the layer, so the layer copied one line
        // above is replaced by the masked value.
        node->attr.layer = (BBATR_Layer)(bhdlAttrWord(f) & BHDL_AW_LAYER);
        node->attr.reserved = 0;
        node->geom = f->geom;
        // A text form yields its characters through bhdlTextString; for the others the text member
        // is copied as it stands.
        if (bhdlIsForm(f) && f->Kind() == B_FIGKIND_TEXT) node->text = bhdlTextString(f);
        else node->text = f->text;
        return GeometryFits(node) ? 0 : Fail();
    }
    case B_MSG_CREATE:
        return CreateFrom(node, (B_ObjCreateRec*)parameter);
    case B_MSG_TRANSFORM: {
        double m[6];
        if (parameter)
            memcpy(m, parameter, sizeof(m));
        else
            bfigGetTransMatrix(m);
        Transform(node, m);
        // The children get the original parameter, not m. When it is null, each of them fetches
        // the shared matrix itself, so that matrix must not change during the walk.
        for (B_FigNode* c = node->child; c; c = c->next) bobjSend(c, B_MSG_TRANSFORM, parameter);
        return 0;
    }
    case 90: case 507: case 532: case 596: {
        // Sheet scale, rescale, magnification, sheet XY scale.
        double m[6];
        // FALSE means there is nothing to change, which is no failure: the figure and its children
        // stay as they are and the answer is 0.
        if (!bhdlTransMatrix(message & ~B_MSG_NOSXF, parameter, node, m)) return 0;
        bfrmAlt(node);
        Transform(node, m);
        // The message goes on with its B_MSG_NOSXF bit intact, and each child builds its own
        // matrix from the same parameter.
        for (B_FigNode* c = node->child; c; c = c->next) bobjSend(c, message, parameter);
        return 0;
    }
    case B_MSG_SETCOLORWIDTH: {
        B_ObjColorWidthRec* rec = (B_ObjColorWidthRec*)parameter;
        if (!rec) return Fail();
        bfigAltAttrCopy(node);
        // Colour and width are changed independently, each only when its flag is set. The children
        // receive the same record.
        if (rec->flags & B_OBJ_SETCOLOR) node->attr.color = rec->color;
        if (rec->flags & B_OBJ_SETWIDTH) node->attr.lineWidth = (BBATR_LineWidth)rec->width;
        for (B_FigNode* c = node->child; c; c = c->next) bobjSend(c, message, parameter);
        return 0;
    }
    // The node is gone when this returns, so a sender walking a list must fetch the next node
    // before sending.
    case B_MSG_DELETE:
        bobjDelete(node, 0);
        return 0;
    case B_MSG_EXPLODE: {
        // Every shown form below the figure becomes a plain figure of the
        // sheet (texts without characters and points are passed over);
        // with parameter 1 the figure goes. Nothing is made when a part
        // could not be.
        BGB_CSheet* sheet = node->Sheet();
        std::vector<B_FigNode*> forms, made;
        CollectShownForms(node, forms);
        for (B_FigNode* f : forms) {
            if (f->Kind() == B_FIGKIND_TEXT && bhdlTextString(f).find_first_not_of(" ") == std::string::npos) continue;
            if (bfrmIsPoint(f)) continue;
            // Works on a copy because the paint bits are cleared for the new figure while the
            // original form must keep them. B_MSG_FROMFORM takes over values, so the copy can be
            // freed right away.
            B_FigNode* c = bhdlCopyNode(f);
            bhdlSetAttrWord(c, bhdlAttrWord(c) & ~BHDL_AW_PAINT);
            B_FigNode* n = bobjCreate(sheet, f->Kind(), B_MSG_FROMFORM, c, 1);
            bfigFreeNode(c);
            if (!n) {
                // Takes back the figures already made, so a failure leaves the sheet without a
                // partial result and the exploded figure in place.
                for (B_FigNode* m : made) bobjDelete(m, 0);
                return Fail();
            }
            made.push_back(n);
        }
        if (parameter == (void*)(INT_PTR)1) bobjDelete(node, 0);
        return 0;
    }
    case B_MSG_SETLAYER: {
        // The layer of the figure and its forms (their flag bits kept).
        const WORD* layer = (const WORD*)parameter;
        if (!layer) return Fail();
        SetLayerDeep(node, *layer);
        return 0;
    }
    case B_MSG_ALTATTR: {
        const BOB_CAltAttrParm* p = (const BOB_CAltAttrParm*)parameter;
        if (!p) return Fail();
        bfigAltAttrCopy(node);
        bfigSetAttr(node, BHDL_ATTR_PAINT, &p->paint, sizeof(p->paint));
        return 0;
    }
    case B_MSG_PLACEMENT:
        for (B_FigNode* c = node->child; c; c = c->next) bobjSend(c, B_MSG_PLACEMENT, parameter);
        return 0;
    // Marks layers in the caller's array and clears none, so the caller must zero it first. Layer
    // 3 with sub layer 2 sets entry 3 * BGB_LAYER_SUBCOUNT + 2.
    case B_MSG_USEDLAYER: {
        BOOL* used = (BOOL*)parameter;
        if (!used) return Fail();
        if (bgbIsLayerKey(node->attr.layer))
            used[bgbLayerNo(node->attr.layer) * BGB_LAYER_SUBCOUNT + bgbLayerSub(node->attr.layer)] = TRUE;
        for (B_FigNode* c = node->child; c; c = c->next) bobjSend(c, B_MSG_USEDLAYER, parameter);
        return 0;
    }
    // Tests this node's own geometry only; the children are not visited.
    case B_MSG_CHECK:
        return (IsBaseKind(node->Kind()) && !GeometryFits(node)) ? Fail() : 0;
    case B_MSG_DSPDATA:
        return bdspDefDspData(node, (BDP_CMakeDspDat*)parameter);
    default:
        return bobjDefHandlerConvert(message, parameter, node);
    }
}

// Makes the node current for the length of the call and hands it to the handler of its kind, or to
// the default handler if none is registered.
int bobjSend(B_FigNode* node, DWORD message, void* parameter)
{
    ltraceCall("bobjSend", "%p,0x%X,%p", (void*)node, (unsigned)message, parameter);
    if (!node) return Fail();
    B_FigHandlerProc proc = bobjGetFigHandler(node->Kind());
    CurrentScope scope(node);
    if (proc) return proc(message, parameter, 0, node);
    return bobjDefHandler(message, parameter, 0, node);
}

// Sends to the top figures of every sheet; passing the message further down is up to their
// handlers. The first nonzero answer ends the walk, and figures already served keep their changes.
int bobjSend(BGB_CZum* zum, DWORD message, void* parameter)
{
    if (!zum) return Fail();
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        BFG_CWalkTop walk(zum->GetSheetAt(i));
        B_FigNode* n = walk.Next();
        while (n) {
            // The next one is taken first: a figure may delete itself.
            B_FigNode* next = walk.Next();
            int r = bobjSend(n, message, parameter);
            if (r != 0) return r;
            n = next;
        }
    }
    return 0;
}

int bobjSendStatic(WORD kind, BGB_CSheet* sheet, DWORD message, void* parameter)
{
    ltraceCall("bobjSendStatic", "%u,%p,0x%X,%p", (unsigned)kind, (void*)sheet, (unsigned)message, parameter);
    B_FigHandlerProc proc = bobjGetFigHandler(kind);
    // Clears the current node, because otherwise a handler that calls bobjDefHandler without an
    // element would act on the figure of an outer send.
    CurrentScope scope(nullptr);
    if (proc) return proc(message, parameter, (int)(INT_PTR)sheet, nullptr);
    // Without a node the default handler has nothing to work on, so a kind without a handler
    // answers 0.
    return 0;
}

// A node being made is not linked to a sheet yet, so its handler asks here. The search runs from
// the innermost creation outwards. Null means either that the node is not being made or that it
// was given no sheet.
BGB_CSheet* bobjMakingSheet(const B_FigNode* founder)
{
    for (auto it = Making().rbegin(); it != Making().rend(); ++it)
        if (it->first == founder) return it->second;
    return nullptr;
}

B_FigNode* bobjCreate(BGB_CSheet* sheet, WORD kind, DWORD message, void* record, int bEntry)
{
    // A figure of a kind that no handler serves is made here at once, its
    // geometry in room right after the node; with the trace on, whose
    // entries name the send and the default handler's call, or an answer
    // scripted for the default handler, it is sent.
    const bool direct =
        message == B_MSG_CREATE && !g_handlers[kind] && !ltraceIsEnabled() && !lscriptPending("bobjDefHandler");
    // Stays null for a missing record as well; then a plain node is made and CreateFrom refuses
    // it.
    const B_ObjCreateRec* cr = direct ? (const B_ObjCreateRec*)record : nullptr;
    B_FigNode* n = cr ? bfigNewNodeRoom(kind, cr->nGeom) : bfigNewNode(kind);
    // The number is taken before the handler runs, so a failed creation uses one up too.
    if (sheet && sheet->GetZum()) n->grpNo = bfigTakeGrpNo(sheet->GetZum());
    int r;
    {
        MakingScope making(n, sheet);
        if (direct) {
            // The direct path sets the current node as bobjSend would.
            CurrentScope scope(n);
            r = CreateFrom(n, (const B_ObjCreateRec*)record);
        } else {
            r = bobjSend(n, message, record);
        }
    }
    // The node is freed here on refusal, so a creation handler that fails must not free it itself.
    if (r != 0) {
        bfigFreeNode(n);
        return nullptr;
    }
    // Without bEntry or a sheet the node is returned detached and belongs to the caller.
    if (bEntry && sheet) {
        bfigAppendTop(sheet, n);
        if (sheet->GetZum()) sheet->GetZum()->MarkChanged();
    }
    return n;
}

int bobjDelete(B_FigNode* node, int)
{
    ltraceCall("bobjDelete", "%p", (void*)node);
    if (!node) return Fail();
    // The sheet has to be read before the node is freed. A detached node has none, and then
    // nothing is marked as changed.
    BGB_CSheet* sheet = node->Sheet();
    bfigFreeNode(node);
    if (sheet && sheet->GetZum()) sheet->GetZum()->MarkChanged();
    return 0;
}

BOOL bobjEntry(BGB_CSheet* sheet, B_FigNode* node) { return bfigAppendTop(sheet, node); }

// Reads one group with all its nested groups. The path is bobjSend with B_MSG_READ, then ReadNode,
// which calls back here for inner groups. A null result means that nothing was linked and the
// node, if made, was freed.
B_FigNode* bobjSequential(BGB_CSheet* sheet, BFG_CSeqNode* seq, int bEntry, B_FigNode* parent)
{
    if (!seq || !seq->GetReader() || seq->GetErrNo()) return nullptr;
    B_CFSEQBASE* r = seq->GetReader();
    DWORD size = 0;
    // The size is tested before the copy below, which takes sizeof(BFG_GroupRec) bytes. A longer
    // record is accepted and its further bytes are ignored.
    if (r->GetRecKind(&size) != BFG_REC_GROUP || size < sizeof(BFG_GroupRec)) {
        seq->SetErrNo(r->GetError() ? BFG_SEQ_ERR_FRAME : BFG_SEQ_ERR_KIND);
        return nullptr;
    }
    // Bounds the recursion, since each nested group takes another round of calls. Every exit after
    // EnterGroup needs its LeaveGroup, or the depth count would drift.
    if (seq->EnterGroup() > BFG_SEQ_MAXDEPTH) {
        seq->LeaveGroup();
        seq->SetErrNo(BFG_SEQ_ERR_DEPTH);
        return nullptr;
    }
    BFG_GroupRec g;
    const BYTE* rec = r->ReadRecPtr(&size);
    if (!rec) {
        seq->LeaveGroup();
        seq->SetErrNo(BFG_SEQ_ERR_FRAME);
        return nullptr;
    }
    memcpy(&g, rec, sizeof(g));
    B_FigNode* node = bfigNewNode(g.kind);
    node->subKind = g.subKind;
    node->grpNo = g.grpNo;
    if (sheet && sheet->GetZum()) bfigNoteLoadedGrpNo(sheet->GetZum(), g.grpNo);

    // All nesting levels share one sequence object, so its sheet and node are saved for the outer
    // group.
    BGB_CSheet* savedSheet = seq->GetSheet();
    B_FigNode* savedCur = seq->GetCurNode();
    seq->SetSheet(sheet);
    seq->SetCurNode(node);
    int res;
    {
        MakingScope making(node, sheet);
        res = bobjSend(node, B_MSG_READ, seq);
    }
    // Restored before the result is looked at, so that a failed group also leaves the sequence as
    // the outer one expects it.
    seq->SetCurNode(savedCur);
    seq->SetSheet(savedSheet);
    seq->LeaveGroup();

    BOOL ok = res == 0 && seq->GetErrNo() == 0;
    if (ok) {
        // The group must end here.
        if (r->GetRecKind() == BFG_REC_DELI)
            r->SkipRec();
        else
            ok = FALSE;
    }
    // B_MSG_READ itself does not test the geometry, so base kinds read from a file get here the
    // same test as created ones.
    if (ok && IsBaseKind(node->Kind()) && !GeometryFits(node)) {
        seq->SetErrNo(BFG_SEQ_ERR_FORM);
        ok = FALSE;
    }
    if (!ok) {
        seq->SetErrNo(res ? (DWORD)res : BFG_SEQ_ERR_FRAME);
        bfigFreeNode(node);
        return nullptr;
    }
    // A handler may have linked the node during the read; then it stays where it is. Otherwise a
    // given parent takes precedence over entry into the sheet.
    if (parent && !node->parent)
        bfigAppendChild(parent, node);
    else if (bEntry && sheet && !node->parent)
        bfigAppendTop(sheet, node);
    return node;
}

// Frees the top figures whose alive flag is off and returns their number. Nodes further down are
// not examined. The next figure is fetched first, because freeing ends the use of the present one.
int bobjDeleteHangingNodes(BGB_CZum* zum)
{
    if (!zum) return 0;
    int n = 0;
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        BFG_CWalkTop walk(zum->GetSheetAt(i));
        B_FigNode* f = walk.Next();
        while (f) {
            B_FigNode* next = walk.Next();
            if (!f->alive) {
                bfigFreeNode(f);
                ++n;
            }
            f = next;
        }
    }
    return n;
}
