// A drawing's equipment data kept across an equipment switch (see
// BFL_CZum.h): the drawing's raw equipment block of a kind is the memory
// that holds it while that kind's library is not loaded.
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "BRENORST/lmemfile.h"
#include "BRENORST/ltrace.h"
#include <vector>

namespace {

// Maps an index to an equipment kind by taking off 9: index 9 is kind 0, index 12 is kind 3.
// Indexes below 9 are turned away before the subtraction, and kind is written only on success.
bool KindOfIndex(WORD index, WORD* kind)
{
    if (index < 9 || index - 9 >= BGB_EQUIP_MAX)
        return false;
    *kind = (WORD)(index - 9);
    return true;
}

}  // namespace

int BFL_CZum::CreateEquipDataToMemory(const char* path, BGB_CZum* zum, WORD index)
{
    ltraceCall("BFL_CZum::CreateEquipDataToMemory", "%s,%u", path ? path : "", (unsigned)index);
    WORD kind;
    if (!zum || !KindOfIndex(index, &kind))
        return 0;
    BGB_ZUMWRITEPROC wp = BGB_sCSys.GetZumWriteProc(kind);
    // Without a loaded writer there is nothing to save, which counts as success; the block already
    // held stays as it is.
    if (!wp)
        return 1;
    B_CMFIL mem;
    B_CFSEQ seq;
    if (!mem.Create(0x10000, 0x10000) || !seq.Create(B_FSEQ_MEM, mem.GetHandle(), 0, 0))
        return 0;
    DWORD total = 0;
    if (wp(path ? path : zum->GetPath(), zum, &seq, 0, &total) != 1)
        return 0;
    // The length comes from the memory file itself, not from the total the writer reports.
    const DWORD size = mem.GetSize();
    std::vector<BYTE> bytes(size);
    if (size && (!mem.Seek(0, FILE_BEGIN) || !mem.Read(bytes.data(), size, nullptr)))
        return 0;
    // Reached only once all bytes are back from the memory file, so a failure before this leaves
    // the old block in place.
    zum->SetEquipBlock(kind, bytes.data(), size);
    return 1;
}

int BFL_CZum::ReadOutEquipDataFromMemFile(const char* path, BGB_CZum* zum, WORD index)
{
    ltraceCall("BFL_CZum::ReadOutEquipDataFromMemFile", "%s,%u", path ? path : "", (unsigned)index);
    WORD kind;
    if (!zum || !KindOfIndex(index, &kind))
        return 0;
    BGB_ZUMREADPROC rp = BGB_sCSys.GetZumReadProc(kind);
    const std::vector<BYTE>* raw = zum->GetEquipBlock(kind);
    if (!rp || !raw || raw->empty())
        return 1;
    const std::vector<BYTE> bytes = *raw;   // the reader may replace the block
    B_CMFIL mem;
    B_CFSEQ seq;
    if (!mem.Create((DWORD)bytes.size(), 0x10000) || !mem.Init(bytes.data(), (DWORD)bytes.size()) ||
        !seq.Create(B_FSEQ_MEM, mem.GetHandle(), 0, 0))
        return 0;
    return ReadEquipBlock(rp, path ? path : zum->GetPath(), zum, &seq, 0, (DWORD)bytes.size()) == 1 ? 1 : 0;
}

// Runs a reader fenced to the bytes from at to end, then restores the caller's limit and clears
// the stream's error, so that a reader that ran into the fence doesn't spoil later reads. The
// position is left wherever the reader stopped; a caller that reads on must seek.
int BFL_CZum::ReadEquipBlock(BGB_ZUMREADPROC reader, const char* path, BGB_CZum* zum, B_CFSEQ* seq, DWORD at,
                             DWORD end)
{
    const DWORD savedLimit = seq->GetLimit();
    seq->Seek((LONG)at, FILE_BEGIN);
    seq->SetLimit(end);
    // The reader gets the version of the file the drawing came from, so SetFileVersion must have
    // run before.
    const DWORD* fv = zum->GetFileVersion();
    BCM_CVersion ver(fv[0], fv[1], fv[2], fv[3]);
    const int ok = reader(path, ver, zum, seq, at, end);
    seq->SetLimit(savedLimit);
    seq->ClearError();
    return ok;
}
