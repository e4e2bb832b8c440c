// Raster images of a drawing and the raster blocks of OLE native data
// (see BRC_CRasCtrl.h).
#include "NXBGENRL/BRC_CRasCtrl.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_PerZum.h"
#include "NXBLIBRY/B_CFSEQ.h"

namespace {

// Keeps the raster images of a drawing, writes them to a stream as a block and reads such blocks
// back. A block is a head with the image count, then an entry and a pixel record per image, then
// an end record. One reader serves both pasting and measuring, the latter skipping the pixels.
// Images are held by a control fetched by the drawing's id, and they enter it through AddImage,
// which checks them.
bool Finite(const tagRAREA& a)
{
    return std::isfinite(a.left) && std::isfinite(a.bottom) && std::isfinite(a.right) && std::isfinite(a.top);
}

// Areas that merely share an edge count as meeting.
bool Meets(const tagRAREA& a, const tagRAREA& b)
{
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

void Unite(tagRAREA* a, const tagRAREA& b)
{
    // An area with its edges reversed counts as empty and is replaced by b; otherwise its corner
    // values would stretch the result.
    if (a->left > a->right || a->bottom > a->top) {
        *a = b;
        return;
    }
    a->left = std::min(a->left, b.left);
    a->bottom = std::min(a->bottom, b.bottom);
    a->right = std::max(a->right, b.right);
    a->top = std::max(a->top, b.top);
}

// Reads one block; with bPixels the images keep their pixels. False on
// any malformed record (the stream then stands anywhere inside it).
bool ReadBlock(B_CFSEQBASE* rd, std::vector<BRC_RasImage>* out, bool bPixels)
{
    DWORD size = 0;
    if (!rd || rd->GetRecKind(&size) != BRC_REC_BLOCK || size != 16) return false;
    DWORD head[4];
    if (rd->Read(head, 16, nullptr) != 0) return false;
    DWORD n = head[2];
    // every image takes at least its entry and an empty pixel record
    DWORD left = rd->GetSize() - rd->GetPos();
    // The smaller of the stream's rest and the limit's rest counts; 0xFFFFFFFF means no limit.
    if (rd->GetLimit() != 0xFFFFFFFF && rd->GetLimit() >= rd->GetPos()) left = std::min(left, rd->GetLimit() - rd->GetPos());
    // Refuses a count that could not fit in the remaining bytes before the loop starts.
    if (n > left / (BRC_ENTRY_SIZE + 8)) return false;
    for (DWORD i = 0; i < n; ++i) {
        BYTE e[BRC_ENTRY_SIZE];
        if (rd->GetRecKind(&size) != BRC_REC_ENTRY || size != BRC_ENTRY_SIZE || rd->Read(e, BRC_ENTRY_SIZE, nullptr) != 0)
            return false;
        BRC_RasImage img;
        // The area takes bytes 8 to 39 of the entry and the two pixel counts follow at 40 and 44,
        // as bgnlClipCopyRaster writes them.
        memcpy(&img.area, e + 8, sizeof(img.area));
        memcpy(&img.pixelsX, e + 40, 4);
        memcpy(&img.pixelsY, e + 44, 4);
        // Multiplied in 64 bits: 65536 by 65536 would come out as 0 in 32 bits and slip past the
        // limit.
        unsigned long long px = (unsigned long long)img.pixelsX * img.pixelsY;
        if (!Finite(img.area) || px > BRC_MAX_PIXELS) return false;
        // The record must match the counts exactly: 10 by 20 pixels need 8+200*4=808 bytes.
        // Checking first keeps the buffer from being sized by a false count.
        if (rd->GetRecKind(&size) != BRC_REC_PIXELS || size != 8 + px * 4) return false;
        if (bPixels) {
            img.pixels.resize((size_t)px);
            DWORD h[2];
            if (rd->Read(h, 8, nullptr) != 0 || (px && rd->Read(img.pixels.data(), (DWORD)px * 4, nullptr) != 0))
                return false;
        } else if (rd->SkipRec() != 0) {
            return false;
        }
        out->push_back(std::move(img));
    }
    if (rd->GetRecKind(&size) != BRC_REC_END || size != 8) return false;
    return rd->SkipRec() == 0;
}

}  // namespace

BRC_CRasCtrl::BRC_CRasCtrl(WORD zid) : m_wZid(zid) {}

const BRC_RasImage* BRC_CRasCtrl::GetImage(int i) const
{
    return (i >= 0 && i < (int)m_images.size()) ? &m_images[i] : nullptr;
}

// The pixel vector must hold exactly the product of the two counts, so an image of no pixels
// passes with an empty vector.
BOOL bgnlIsValidRasImage(const BRC_RasImage& img)
{
    unsigned long long px = (unsigned long long)img.pixelsX * img.pixelsY;
    return Finite(img.area) && px <= BRC_MAX_PIXELS && img.pixels.size() == px;
}

BOOL BRC_CRasCtrl::AddImage(const BRC_RasImage& image)
{
    if (!bgnlIsValidRasImage(image)) return FALSE;
    m_images.push_back(image);
    return TRUE;
}

BOOL BRC_CRasCtrl::GetArea(tagRAREA* out) const
{
    if (m_images.empty() || !out) return FALSE;
    *out = tagRAREA{1, 1, -1, -1};
    for (const BRC_RasImage& i : m_images) Unite(out, i.area);
    return TRUE;
}

BRC_CRasCtrl* bgnlGetRasCtrl(WORD zid) { return bgbPerZum<BRC_CRasCtrl>(zid); }

// Gives the number of images written, 0 when there is nothing to write, and -1 when a write fails;
// by then the stream may hold the start of a block. A null area selects all images.
int bgnlClipCopyRaster(BGB_CZum* zum, B_CFSEQBASE* writer, const tagRAREA* area)
{
    ltraceCall("bgnlClipCopyRaster", "%u", zum ? zum->GetId() : 0);
    BRC_CRasCtrl* ctrl = zum ? bgnlGetRasCtrl(zum->GetId()) : nullptr;
    if (!ctrl || !writer) return 0;
    std::vector<const BRC_RasImage*> out;
    for (int i = 0; i < ctrl->GetCount(); ++i)
        if (!area || Meets(ctrl->GetImage(i)->area, *area)) out.push_back(ctrl->GetImage(i));
    if (out.empty()) return 0;
    DWORD head[4] = {16, BRC_REC_BLOCK, (DWORD)out.size(), 0};
    if (writer->Write(head, 16) != 0) return -1;
    for (const BRC_RasImage* img : out) {
        BYTE e[BRC_ENTRY_SIZE] = {};
        memcpy(e + 8, &img->area, sizeof(img->area));
        memcpy(e + 40, &img->pixelsX, 4);
        memcpy(e + 44, &img->pixelsY, 4);
        DWORD written = 0;
        if (writer->WriteRec(e, sizeof(e), BRC_REC_ENTRY, &written) != 0 ||
            writer->WriteRecParts(BRC_REC_PIXELS, img->pixels.data(), (DWORD)img->pixels.size() * 4) != 0)
            return -1;
    }
    DWORD end[2] = {8, BRC_REC_END};
    if (writer->Write(end, 8) != 0) return -1;
    return (int)out.size();
}

int bgnlPasteRaster(BGB_CZum* zum, B_CFSEQBASE* reader, const tagRPT* offset, int flag)
{
    ltraceCall("bgnlPasteRaster", "%u,%d,%d", zum ? zum->GetId() : 0, offset ? 1 : 0, flag);
    std::vector<BRC_RasImage> images;
    BRC_CRasCtrl* ctrl = zum ? bgnlGetRasCtrl(zum->GetId()) : nullptr;
    // The whole block is read before the first image is added, so a malformed one leaves the
    // drawing unchanged.
    if (!ReadBlock(reader, &images, true) || !ctrl) return -1;
    for (BRC_RasImage& img : images) {
        if (offset) {
            img.area.left += offset->x;
            img.area.right += offset->x;
            img.area.bottom += offset->y;
            img.area.top += offset->y;
        }
        // AddImage checks the moved area again, so an image shifted to an infinite coordinate is
        // not taken in.
        ctrl->AddImage(img);
    }
    return 0;
}

// The area is extended, not reset: pass one with reversed edges, such as {1, 1, -1, -1}, to get
// the block's own extent. Both results are optional and stay untouched when reading fails.
BOOL bgnlPasteRasterGetArea(B_CFSEQBASE* reader, tagRAREA* area, std::vector<tagRAREA>* frames)
{
    std::vector<BRC_RasImage> images;
    if (!ReadBlock(reader, &images, false)) return FALSE;
    for (const BRC_RasImage& img : images) {
        if (area) Unite(area, img.area);
        if (frames) frames->push_back(img.area);
    }
    return TRUE;
}
