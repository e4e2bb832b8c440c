// CVelkSrvrItem: the server item of a drawing document, the drawing (or
// its selected figures, the container's clip selection) as OLE data. It
// lives for one clipboard transfer or drag and deletes itself.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"

class CVelkDoc;

class CVelkSrvrItem : public COleServerItem {
    DECLARE_DYNAMIC(CVelkSrvrItem)
public:
    explicit CVelkSrvrItem(CVelkDoc* pDoc);
    ~CVelkSrvrItem() override;
    CVelkDoc* GetDocument() const;

    // The document's native data.
    void Serialize(CArchive& ar) override;
    // A new data source with the document's native data under "QOpenQuon"
    // and then the framework's formats. An exception of the framework
    // deletes the source and goes on to the caller.
    COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) override;
    // The content extent: the drawing's paper at its scale, in HIMETRIC
    // (the container's size); other aspects are the framework's.
    BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
    // The picture (under the base libraries' exception filter): the item
    // rectangle is the container's cut area (its native area), else its
    // item rectangle (cleared then), else the in-place position, the
    // view's client while a verb runs, the initial rectangle while the
    // drawing is written into a container's storage, else the drawing's
    // size as an object in pixels (14102 x 9975 HIMETRIC while no clip
    // copy of a window area was made) with the paper filling the picture,
    // whose extent stays the object's. The
    // picture's own units are eight a pixel, the longer side at most 5000
    // (2000 on Windows 9x). A cut area's selected figures are drawn from a
    // scratch copy (with the raster image); raster figures that reach out
    // of the area widen it and the picture by the ratio of the diagonals.
    // Every sheet is played; the extent becomes the rectangle's in
    // HIMETRIC but for the default rectangle. A rendering
    // of a selection with its raster lowers the container's native and
    // raster counts. FALSE without the document, drawing, its current
    // window and view, or the container.
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;
    // The framework's show, then the current window of the drawing (a
    // drawing window, not the overview, with a zoom) fits the container's
    // native area for it into the view (the smaller of the width and
    // height ratios), centred on the area.
    void OnShow() override;
    // The framework's, and the container's initial size becomes the size.
    BOOL OnSetExtent(DVASPECT nDrawAspect, const CSize& size) override;
    // The framework's verb between the container's StartDoVerb and
    // EndDoVerb.
    void OnDoVerb(LONG iVerb) override;
    // Opening in the server's windows: the container's open verb set; a
    // drawing with a path takes the silent lock check's read-only answer
    // and the document its server-open flag; the facade gets the main
    // frame; the framework's open; a read-only drawing then shows message
    // 0x14047D with the path and the title is rebuilt.
    void OnOpen() override;
    // The framework's embedding save, then the storage tagged as the
    // document's (CVelkDoc::TagEmbedding).
    void OnSaveEmbedding(LPSTORAGE lpStorage) override;

private:
    BOOL DrawPicture(CDC* pDC, CSize& rSize);

public:
    // The document's native data in a new global block (DWORD length and
    // payload), which the caller owns; null when the document has none.
    static HGLOBAL RenderNativeData(CVelkDoc* pDoc);
};
