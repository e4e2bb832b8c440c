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
    // The drawing's figures played into the metafile over the rectangle
    // of the extent, the paper filling it; FALSE without a drawing.
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;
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

    // The document's native data in a new global block (DWORD length and
    // payload), which the caller owns; null when the document has none.
    static HGLOBAL RenderNativeData(CVelkDoc* pDoc);
};
