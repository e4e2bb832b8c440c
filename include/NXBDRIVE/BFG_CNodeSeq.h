// Node sequences: the records of figures in a record stream.
//
// A figure is written as a group: a group record (BFG_REC_GROUP), the
// figure's 12-byte head record (BFG_REC_HEAD, one DWORD 1), its attribute
// records (BFG_REC_ATTR), its form record (BFG_REC_FORM), the end of its
// own records (BFG_REC_ENDOWN), the groups of its children, and the end of
// the group (BFG_REC_DELI). Payloads (little-endian):
//   group   DWORD kind word, WORD sub-kind, WORD 0, DWORD group number,
//           DWORD number of children                       (16 bytes)
//   attr    DWORD attribute number, then the attribute's bytes
//   form    DWORD form id (the figure kind), DWORD n, n doubles,
//           DWORD m, m bytes of text
//   head    DWORD 1
//
// BFG_CNodeSeq writes groups; BFG_CSeqNode reads them back. Each writer
// call of BFG_CNodeSeq is recorded in the trace ("BFG_CNodeSeq::MakeGrp(
// kind,group number)", "MakeAttr(number,size)", "MakeForm(id,n,text
// size)", "MakeString(size)", "MakeEndOwn()", "MakeDeli()",
// "Write(size)", "WriteNode(node)"). The reader
// answers kind 0 at the end of a group (and at a failure, which GetErrNo
// then tells), so a handler reads "record by record until kind 0".
// Groups nest at most BFG_SEQ_MAXDEPTH deep; a deeper file is refused.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBDRIVE/bfig.h"

class B_CFSEQBASE;
class BGB_CSheet;

#define BFG_REC_DELI   0x50001u
#define BFG_REC_GROUP  0x50002u
#define BFG_REC_FORM   0x50003u
#define BFG_REC_ATTR   0x50004u
#define BFG_REC_ENDOWN 0x50005u
#define BFG_REC_HEAD   0x5000Cu

#define BFG_SEQ_MAXDEPTH 64
#define BFG_SEQ_MAXGEOM  (1u << 24)   // doubles of one form

// Error numbers of the reader.
#define BFG_SEQ_ERR_FRAME 0x10000u    // the record frame failed (stream error)
#define BFG_SEQ_ERR_FORM  0x10001u    // a form or attribute record is malformed
#define BFG_SEQ_ERR_DEPTH 0x10002u    // groups nest too deep
#define BFG_SEQ_ERR_KIND  0x10003u    // a record that does not belong here

struct BFG_GroupRec {
    DWORD size;
    DWORD recKind;
    DWORD kind;
    WORD subKind;
    WORD reserved;
    DWORD grpNo;
    DWORD nChildren;
};
static_assert(sizeof(BFG_GroupRec) == 24, "group record is 24 bytes");

class NXBDRIVE_API BFG_CNodeSeq {
public:
    BFG_CNodeSeq(B_CFSEQBASE* writer, int seqType);
    virtual ~BFG_CNodeSeq();

    B_CFSEQBASE* GetWriter() const { return m_pWriter; }
    int GetSeqType() const { return m_nType; }
    DWORD m_dwMode;

    void SetGrpBase(DWORD base) { m_dwGrpBase = base; }
    DWORD GetGrpBase() const { return m_dwGrpBase; }
    // Groups written so far.
    DWORD GetGrpCount() const { return m_dwGrpCount; }

    // Every call answers 0 on success.
    int MakeGrp(B_FigNode* node);                 // group and head records of the node
    int MakeGrp(DWORD kind, DWORD flag);          // a group head for a kind (group number 0)
    int MakeAttr(DWORD no, const void* data, DWORD size);
    int MakeForm(DWORD formId, const double* geom, DWORD n, const void* text, DWORD nText);
    int MakeString(const char* text);             // a text form
    int MakeEndOwn();
    int MakeDeli();
    int Write(const void* data, DWORD size);      // plain bytes
    // The whole group of a node as the default handler writes it: its own
    // records, then every child through its handler (B_MSG_WRITE).
    int WriteNode(B_FigNode* node);

private:
    int Put(const void* data, DWORD size);
    BOOL PutOwnRecords(B_FigNode* node);
    B_CFSEQBASE* m_pWriter;
    int m_nType;
    DWORD m_dwGrpBase;
    DWORD m_dwGrpCount;
    std::vector<BYTE> m_scratch;
};

class NXBDRIVE_API BFG_CSeqNode {
public:
    explicit BFG_CSeqNode(B_CFSEQBASE* reader, DWORD kind = 0x4000000C);
    virtual ~BFG_CSeqNode();

    B_CFSEQBASE* GetReader() const { return m_pReader; }
    DWORD GetKind() const { return m_dwKind; }
    DWORD m_dwMode;

    // Kind of the next record; 0 at the end of the group (BFG_REC_DELI,
    // not consumed), at the end of the data and at a failure (then
    // GetErrNo is not 0).
    DWORD GetRecKind();
    // Reads the next record whole; 0 on success.
    int FileRead();
    const BYTE* GetRec() const { return m_rec.data(); }
    DWORD GetRecSize() const { return (DWORD)m_rec.size(); }
    DWORD GetRecKindRead() const { return m_rec.size() >= 8 ? ((const DWORD*)m_rec.data())[1] : 0; }
    // Turns the attribute record just read (or the next one) into an
    // attribute of the current node; 0 on success.
    int CreateAttr(int flag);
    // Turns the form record just read (or the next one) into the form of
    // the current node; 0 on success, 1 when the record is no form (it is
    // passed over), the error number on failure.
    int Create();
    DWORD GetErrNo() const { return m_dwErr; }
    void SetErrNo(DWORD e) { if (!m_dwErr) m_dwErr = e; }

    // Scale of the sheet the figures go to.
    void SetScale(const BGB_Fraction& f) { m_scale = f; }
    BGB_Fraction GetScale() const { return m_scale; }
    double GetScaleRat() const { return m_scale.numer > 0 ? (double)m_scale.denom / m_scale.numer : 1.0; }
    void End() {}

    // The sheet the figures are read for (set by bobjSequential).
    BGB_CSheet* GetSheet() const { return m_pSheet; }
    void SetSheet(BGB_CSheet* s) { m_pSheet = s; }
    // The node being read (set by bobjSequential).
    B_FigNode* GetCurNode() const { return m_pCur; }
    void SetCurNode(B_FigNode* n) { m_pCur = n; }
    int EnterGroup() { return ++m_nDepth; }
    void LeaveGroup() { --m_nDepth; }

    // Parses a form record into a node; FALSE when malformed.
    static BOOL ParseForm(const BYTE* rec, DWORD size, B_FigNode* node);
    static BOOL ParseAttr(const BYTE* rec, DWORD size, B_FigNode* node);

private:
    B_CFSEQBASE* m_pReader;
    DWORD m_dwKind;
    DWORD m_dwErr;
    std::vector<BYTE> m_rec;
    BOOL m_bHaveRec;
    BGB_Fraction m_scale;
    B_FigNode* m_pCur;
    BGB_CSheet* m_pSheet;
    int m_nDepth;
};

// Passes over one figure group whose group record is next (the group
// record up to its matching end record); FALSE when the records end or
// fail first.
NXBDRIVE_API BOOL bfigSkipGroup(B_CFSEQBASE* reader);
