// Raster images of a drawing (the base libraries' raster control) and the
// raster blocks of OLE native data.
//
// A drawing may hold raster images besides its figures: each lies on a real
// area of the drawing and has pixelsX x pixelsY pixels (0x00RRGGBB, rows
// from the top). The raster control of a drawing (one per drawing, made on
// the first bgnlGetRasCtrl, forgotten with the drawing) keeps them in the
// order they were added. An image of more than BRC_MAX_PIXELS pixels, or
// whose pixel count does not match its size, or whose area is not made of
// finite numbers, is refused.
//
// Raster block (records of the record stream, little-endian):
//   0x70001  {DWORD 16, DWORD 0x70001, DWORD n images, DWORD 0}
//   n times  0x70006 {DWORD 48, DWORD 0x70006, the area as four doubles
//            (left, bottom, right, top), DWORD pixelsX, DWORD pixelsY}
//            0x70007 {DWORD 8 + 4 * pixelsX * pixelsY, DWORD 0x70007,
//            the pixels}
//   0x70002  {DWORD 8, DWORD 0x70002}: the end of the block
// The readers take their counts and sizes from the records only as far
// as the records themselves hold them: an image count above what the data
// can hold, a pixel record whose size differs from its entry's pixels, or
// a block cut short is a failure, and nothing of a failed block is kept.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

class B_CFSEQBASE;
class BGB_CZum;

#define BRC_REC_BLOCK  0x70001u
#define BRC_REC_END    0x70002u
#define BRC_REC_ENTRY  0x70006u
#define BRC_REC_PIXELS 0x70007u
#define BRC_ENTRY_SIZE 48u
#define BRC_MAX_PIXELS (4096u * 4096u)

struct BRC_RasImage {
    tagRAREA area;
    DWORD pixelsX;
    DWORD pixelsY;
    std::vector<DWORD> pixels;
};

class NXBGENRL_API BRC_CRasCtrl {
public:
    explicit BRC_CRasCtrl(WORD zid);
    WORD GetZid() const { return m_wZid; }
    int GetCount() const { return (int)m_images.size(); }
    const BRC_RasImage* GetImage(int i) const;
    BOOL AddImage(const BRC_RasImage& image);
    void Clear() { m_images.clear(); }
    // The union of the images' areas; FALSE when there is none.
    BOOL GetArea(tagRAREA* out) const;

private:
    WORD m_wZid;
    std::vector<BRC_RasImage> m_images;
};

NXBGENRL_API BRC_CRasCtrl* bgnlGetRasCtrl(WORD zid);
NXBGENRL_API BOOL bgnlIsValidRasImage(const BRC_RasImage& image);

// Writes a raster block of the drawing's images that meet the area (whole
// images); nothing when none does. Answers the images written, -1 when
// the stream failed. Recorded in the trace.
NXBGENRL_API int bgnlClipCopyRaster(BGB_CZum* zum, B_CFSEQBASE* writer, const tagRAREA* area);
// Reads the raster block that is next and adds its images to the drawing,
// moved by the offset (NULL: where they were). 0 read, -1 failed (nothing
// added). The flag is kept for callers. Recorded in the trace.
NXBGENRL_API int bgnlPasteRaster(BGB_CZum* zum, B_CFSEQBASE* reader, const tagRPT* offset, int flag);
// Reads the raster block that is next and unites its images' areas into
// *area (an area whose left lies right of its right side is empty). The
// frames (the entries' areas, in order) go to *frames when given. FALSE
// when the block is malformed.
NXBGENRL_API BOOL bgnlPasteRasterGetArea(B_CFSEQBASE* reader, tagRAREA* area, std::vector<tagRAREA>* frames = nullptr);
