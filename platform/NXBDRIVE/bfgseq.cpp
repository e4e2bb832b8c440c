// Node sequences: writing figures as groups of records and reading them.
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBDRIVE/bobj.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "BRENORST/ltrace.h"
#include <cstring>

// ---- writer

BFG_CNodeSeq::BFG_CNodeSeq(B_CFSEQBASE* writer, int seqType)
    : m_dwMode(0), m_pWriter(writer), m_nType(seqType), m_dwGrpBase(0), m_dwGrpCount(0)
{
}

BFG_CNodeSeq::~BFG_CNodeSeq() {}

int BFG_CNodeSeq::Put(const void* data, DWORD size)
{
    // Any nonzero result of the writer is folded into -1, the one failure value of the writing
    // methods.
    if (!m_pWriter) return -1;
    return m_pWriter->Write(data, size) == 0 ? 0 : -1;
}

int BFG_CNodeSeq::Write(const void* data, DWORD size)
{
    ltraceCall("BFG_CNodeSeq::Write", "%u", (unsigned)size);
    return Put(data, size);
}

int BFG_CNodeSeq::MakeGrp(B_FigNode* node)
{
    if (!node) return -1;
    ltraceCall("BFG_CNodeSeq::MakeGrp", "%u,%u", (unsigned)node->kind, (unsigned)node->grpNo);
    // A group opens with two records, the group record with its child count and a fixed head
    // record. The group is counted only once both are written.
    BFG_GroupRec g{sizeof(BFG_GroupRec), BFG_REC_GROUP, node->kind, node->subKind, 0, node->grpNo,
                   (DWORD)bfigGetChildren(node)};
    DWORD head[3] = {12, BFG_REC_HEAD, 1};
    if (Put(&g, sizeof(g)) != 0 || Put(head, sizeof(head)) != 0) return -1;
    ++m_dwGrpCount;
    return 0;
}

int BFG_CNodeSeq::MakeGrp(DWORD kind, DWORD /*flag*/)
{
    ltraceCall("BFG_CNodeSeq::MakeGrp", "%u,0", (unsigned)kind);
    // For a group without a node: sub kind, group number and child count are all zero.
    BFG_GroupRec g{sizeof(BFG_GroupRec), BFG_REC_GROUP, kind, 0, 0, 0, 0};
    DWORD head[3] = {12, BFG_REC_HEAD, 1};
    if (Put(&g, sizeof(g)) != 0 || Put(head, sizeof(head)) != 0) return -1;
    ++m_dwGrpCount;
    return 0;
}

int BFG_CNodeSeq::MakeAttr(DWORD no, const void* data, DWORD size)
{
    ltraceCall("BFG_CNodeSeq::MakeAttr", "%u,%u", (unsigned)no, (unsigned)size);
    // The size in the first field includes the 12 bytes of header, so 20 bytes of data make a
    // record of 32. The scratch buffer is reused by each call, and the record goes out in a single
    // write.
    m_scratch.resize(12 + size);
    DWORD* h = (DWORD*)m_scratch.data();
    h[0] = 12 + size;
    h[1] = BFG_REC_ATTR;
    h[2] = no;
    if (size) memcpy(m_scratch.data() + 12, data, size);
    return Put(m_scratch.data(), (DWORD)m_scratch.size());
}

int BFG_CNodeSeq::MakeForm(DWORD formId, const double* geom, DWORD n, const void* text, DWORD nText)
{
    ltraceCall("BFG_CNodeSeq::MakeForm", "%u,%u,%u", (unsigned)formId, (unsigned)n, (unsigned)nText);
    // Header of 16 bytes, the doubles, a text length of 4 bytes, then the text without padding.
    // Two doubles and a text of 5 give 16 + 16 + 4 + 5 = 41; ParseForm takes the same layout
    // apart.
    DWORD total = 16 + n * 8 + 4 + nText;
    m_scratch.resize(total);
    BYTE* p = m_scratch.data();
    DWORD h[4] = {total, BFG_REC_FORM, formId, n};
    memcpy(p, h, 16);
    if (n) memcpy(p + 16, geom, n * 8);
    memcpy(p + 16 + n * 8, &nText, 4);
    if (nText) memcpy(p + 20 + n * 8, text, nText);
    return Put(p, total);
}

int BFG_CNodeSeq::MakeString(const char* text)
{
    DWORD n = text ? (DWORD)strlen(text) : 0;
    ltraceCall("BFG_CNodeSeq::MakeString", "%u", (unsigned)n);
    // A text is a form record without geometry. Its terminating zero is not written, and null is
    // treated as an empty text.
    return MakeForm(B_FIGKIND_TEXT, nullptr, 0, text, n);
}

int BFG_CNodeSeq::MakeEndOwn()
{
    ltraceCall("BFG_CNodeSeq::MakeEndOwn");
    DWORD r[2] = {8, BFG_REC_ENDOWN};
    return Put(r, sizeof(r));
}

int BFG_CNodeSeq::MakeDeli()
{
    ltraceCall("BFG_CNodeSeq::MakeDeli");
    DWORD r[2] = {8, BFG_REC_DELI};
    return Put(r, sizeof(r));
}

// The node's own records (and the end of its group when it has no
// children) straight into the writer's window; FALSE when the window has
// no room for them.
BOOL BFG_CNodeSeq::PutOwnRecords(B_FigNode* node)
{
    // m_pWriter is used without a test, so the caller must have checked it, as WriteNode does.
    DWORD nChildren = (DWORD)bfigGetChildren(node);
    unsigned long long n = node->geom.size(), m = node->text.size();
    // This sum must match, byte for byte, what is copied below, since it is the room asked for. It
    // is formed in 64 bits so that large geometry cannot wrap it past the limit.
    unsigned long long total = sizeof(BFG_GroupRec) + 12 + 12 + sizeof(node->attr) + 20 + n * 8 + m + 8;
    for (auto& a : node->attrs) total += 12 + a.data.size();
    if (!nChildren) total += 8;
    if (total > 0x10000) return FALSE;
    BYTE* p = m_pWriter->WriteRoom((DWORD)total);
    // Nothing has been written up to this point, so after FALSE the caller can write the same node
    // record by record without doubling anything.
    if (!p) return FALSE;
    auto dw = [&p](DWORD v) {
        memcpy(p, &v, 4);
        p += 4;
    };
    auto bytes = [&p](const void* data, size_t k) {
        if (k) memcpy(p, data, k);
        p += k;
    };
    BFG_GroupRec g{sizeof(BFG_GroupRec), BFG_REC_GROUP, node->kind, node->subKind, 0, node->grpNo, nChildren};
    bytes(&g, sizeof(g));
    const DWORD head[6] = {12, BFG_REC_HEAD, 1, 12 + sizeof(node->attr), BFG_REC_ATTR, B_FIGATTR_STD};
    bytes(head, sizeof(head));
    bytes(&node->attr, sizeof(node->attr));
    for (auto& a : node->attrs) {
        const DWORD h[3] = {12 + (DWORD)a.data.size(), BFG_REC_ATTR, a.no};
        bytes(h, sizeof(h));
        bytes(a.data.data(), a.data.size());
    }
    const DWORD form[4] = {(DWORD)(20 + n * 8 + m), BFG_REC_FORM, node->Kind(), (DWORD)n};
    bytes(form, sizeof(form));
    bfigCopyGeom(p, node->geom.data(), (size_t)n);
    p += n * 8;
    dw((DWORD)m);
    bytes(node->text.data(), (size_t)m);
    const DWORD ends[4] = {8, BFG_REC_ENDOWN, 8, BFG_REC_DELI};
    // A node with children gets only the end of its own records here; WriteNode adds the closing
    // record after the children. A leaf is closed at once.
    if (nChildren)
        bytes(ends, 8);
    else
        bytes(ends, 16);
    ++m_dwGrpCount;
    return TRUE;
}

int BFG_CNodeSeq::WriteNode(B_FigNode* node)
{
    ltraceCall("BFG_CNodeSeq::WriteNode", "%p", (void*)node);
    if (!node) return -1;
    // Without the trace, whose entries name every record written, the
    // records go straight into the window; the bytes are the same.
    if (m_pWriter && !ltraceIsEnabled() && PutOwnRecords(node)) {
        // PutOwnRecords has already closed the group of a leaf, so a MakeDeli() here would close
        // the parent's group as well.
        if (!node->child) return 0;
        for (B_FigNode* c = node->child; c; c = c->next)
            if (bobjSend(c, B_MSG_WRITE, this) != 0) return -1;
        return MakeDeli();
    }
    if (MakeGrp(node) != 0) return -1;
    if (MakeAttr(B_FIGATTR_STD, &node->attr, sizeof(node->attr)) != 0) return -1;
    for (auto& a : node->attrs)
        if (MakeAttr(a.no, a.data.data(), (DWORD)a.data.size()) != 0) return -1;
    if (MakeForm(node->Kind(), node->geom.data(), (DWORD)node->geom.size(), node->text.data(),
                 (DWORD)node->text.size()) != 0)
        return -1;
    if (MakeEndOwn() != 0) return -1;
    for (B_FigNode* c = node->child; c; c = c->next)
        if (bobjSend(c, B_MSG_WRITE, this) != 0) return -1;
    return MakeDeli();
}

// ---- reader

BFG_CSeqNode::BFG_CSeqNode(B_CFSEQBASE* reader, DWORD kind)
    : m_dwMode(kind), m_pReader(reader), m_dwKind(kind), m_dwErr(0), m_bHaveRec(FALSE), m_scale{1, 1},
      m_pCur(nullptr), m_pSheet(nullptr), m_nDepth(0)
{
}

BFG_CSeqNode::~BFG_CSeqNode() {}

DWORD BFG_CSeqNode::GetRecKind()
{
    // A record held from an earlier FileRead() is given up here, so the next Create() or
    // CreateAttr() reads a new one.
    m_bHaveRec = FALSE;
    if (m_dwErr || !m_pReader) return 0;
    DWORD k = m_pReader->GetRecKind();
    if (k == B_FSEQ_NOREC) {
        // The data ended, or broke, inside a group.
        SetErrNo(BFG_SEQ_ERR_FRAME);
        return 0;
    }
    // Zero stands for the end of the group and also for an error, so a loop that ends on it must
    // look at the error number to tell them apart.
    return k == BFG_REC_DELI ? 0 : k;
}

int BFG_CSeqNode::FileRead()
{
    m_bHaveRec = FALSE;
    // Errors stick: once one is set, further reads return it and leave the stream alone.
    if (m_dwErr) return (int)m_dwErr;
    DWORD size = 0;
    const BYTE* p = m_pReader ? m_pReader->ReadRecPtr(&size) : nullptr;
    if (!p) {
        m_rec.clear();
        SetErrNo(BFG_SEQ_ERR_FRAME);
        return (int)m_dwErr;
    }
    // a copy of its own: the stream's window moves with the next read
    m_rec.assign(p, p + size);
    m_bHaveRec = TRUE;
    return 0;
}

BOOL BFG_CSeqNode::ParseAttr(const BYTE* rec, DWORD size, B_FigNode* node)
{
    if (!rec || size < 12 || !node) return FALSE;
    DWORD no;
    memcpy(&no, rec + 8, 4);
    DWORD n = size - 12;
    // The standard attribute is a plain structure, so only its exact size is accepted; other
    // attributes may have any length.
    if (no == B_FIGATTR_STD && n != sizeof(BBATR_StdAttr)) return FALSE;
    return bfigSetAttr(node, no, rec + 12, n);
}

BOOL BFG_CSeqNode::ParseForm(const BYTE* rec, DWORD size, B_FigNode* node)
{
    if (!rec || size < 20 || !node) return FALSE;
    DWORD n;
    memcpy(&n, rec + 12, 4);
    // Dividing the room instead of multiplying n keeps a huge count from overflowing. In a record
    // of 41 bytes (41 - 20) / 8 = 2, so at most two doubles are believed.
    if (n > BFG_SEQ_MAXGEOM || n > (size - 20) / 8) return FALSE;
    DWORD off = 16 + n * 8;
    DWORD m;
    memcpy(&m, rec + off, 4);
    // For those 41 bytes and n = 2, off is 32 and the text may have at most 5 bytes. Node data is
    // changed only after this last test, so a refused record leaves the node as it was.
    if (m > size - off - 4) return FALSE;
    node->geom.resize(n);
    if (n) memcpy(node->geom.data(), rec + 16, n * 8);
    node->text.assign((const char*)rec + off + 4, m);
    return TRUE;
}

int BFG_CSeqNode::CreateAttr(int)
{
    // A record already fetched by FileRead() is used first; otherwise one is read now. Either way
    // it counts as used up, even if it turns out not to fit.
    if (!m_bHaveRec && FileRead() != 0) return (int)m_dwErr;
    m_bHaveRec = FALSE;
    if (GetRecKindRead() != BFG_REC_ATTR || !ParseAttr(m_rec.data(), (DWORD)m_rec.size(), m_pCur)) {
        SetErrNo(BFG_SEQ_ERR_FORM);
        return (int)m_dwErr;
    }
    return 0;
}

int BFG_CSeqNode::Create()
{
    if (!m_bHaveRec && FileRead() != 0) return (int)m_dwErr;
    m_bHaveRec = FALSE;
    // A record of another kind gives 1 without setting an error, unlike in CreateAttr(), where it
    // is one. The record has been taken from the stream all the same.
    if (GetRecKindRead() != BFG_REC_FORM) return 1;
    if (!ParseForm(m_rec.data(), (DWORD)m_rec.size(), m_pCur)) {
        SetErrNo(BFG_SEQ_ERR_FORM);
        return (int)m_dwErr;
    }
    return 0;
}

BOOL bfigSkipGroup(B_CFSEQBASE* reader)
{
    if (!reader) return FALSE;
    int depth = 0;
    // For group, head, group, end, end the depth runs 1, 1, 2, 1, 0 and the loop stops behind the
    // outer group. If the first record does not open a group, just that record is skipped.
    do {
        DWORD k = reader->GetRecKind();
        // Data that ends inside a group would otherwise never bring the depth back to zero.
        if (k == B_FSEQ_NOREC) return FALSE;
        if (k == BFG_REC_GROUP)
            ++depth;
        else if (k == BFG_REC_DELI)
            --depth;
        if (reader->SkipRec() != 0) return FALSE;
    } while (depth > 0);
    return TRUE;
}
