// Sheets in OLE native data (see BOL_ClipSheet.h).
#include "NXBOLE/BOL_ClipSheet.h"
#include <cstring>
#include <vector>
#include "cp932.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"

// Carries a sheet's name, scale and colour through a fixed-layout record in OLE native data. Set
// takes the values from a live sheet, Store writes them and Load reads them back, so Store and
// Load must agree on every byte offset.
BOL_ClipSheet::BOL_ClipSheet() : m_szName{}, m_scale{1, 1}, m_bUseZumScale(TRUE), m_bColor(FALSE), m_dwColor(0) {}

void BOL_ClipSheet::Set(const BGB_CSheet* sheet)
{
    *this = BOL_ClipSheet();
    if (!sheet) return;
    const char* name = sheet->GetSheetName();
    // The array was zeroed by the reset above, and one byte is held back, so the cut name stays
    // terminated.
    memcpy(m_szName, name, Cp932FitLen(name, sizeof(m_szName) - 1));
    m_scale = sheet->GetScale();
    m_bUseZumScale = !sheet->HasOwnScale();
    m_bColor = sheet->IsEnableColor(true);
    m_dwColor = m_bColor ? sheet->GetColor(true)[0] : 0;
}

int BOL_ClipSheet::Store(B_CFSEQBASE* writer) const
{
    if (!writer) return -1;
    // The name starts at 8, the scale at 40 and 44, the flags at 48 and 49, the colour at 52.
    // Bytes not filled stay zero.
    BYTE rec[BOL_CLIPSHEET_SIZE] = {};
    memcpy(rec + 8, m_szName, sizeof(m_szName));
    memcpy(rec + 40, &m_scale.numer, 4);
    memcpy(rec + 44, &m_scale.denom, 4);
    rec[48] = m_bUseZumScale ? 1 : 0;
    rec[49] = m_bColor ? 1 : 0;
    memcpy(rec + 52, &m_dwColor, 4);
    DWORD written = 0;
    return writer->WriteRec(rec, sizeof(rec), BOL_REC_SHEET, &written) == 0 ? 0 : -1;
}

int BOL_ClipSheet::Load(B_CFSEQBASE* reader)
{
    if (!reader) return -1;
    DWORD size = 0;
    if (reader->GetRecKind(&size) != BOL_REC_SHEET || size < BOL_CLIPSHEET_SIZE) return -1;
    std::vector<BYTE> rec;
    if (reader->ReadRecVec(rec) != 0 || rec.size() < BOL_CLIPSHEET_SIZE) return -1;
    // Fields go into a local object first, so a rejected record leaves this one unchanged.
    BOL_ClipSheet s;
    const char* name = (const char*)rec.data() + 8;
    memcpy(s.m_szName, name, Cp932FitLen(name, sizeof(s.m_szName) - 1));
    memcpy(&s.m_scale.numer, rec.data() + 40, 4);
    memcpy(&s.m_scale.denom, rec.data() + 44, 4);
    s.m_bUseZumScale = rec[48] != 0;
    s.m_bColor = rec[49] != 0;
    memcpy(&s.m_dwColor, rec.data() + 52, 4);
    // The scale numbers must be positive only when the sheet has a scale of its own.
    if (!s.m_bUseZumScale && (s.m_scale.numer <= 0 || s.m_scale.denom <= 0)) return -1;
    *this = s;
    return 0;
}
