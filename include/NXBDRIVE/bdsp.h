// The drawing driver's display: the drawing model drawn with GDI.
//
// What is drawn: the top figures of one sheet of a drawing (the current
// sheet unless another is named), in their order, each with its
// children. Base kinds draw their geometry (bfig.h): lines, arcs and
// circles (as polylines fine enough for their size on the device),
// polylines, polygons (closed outlines), texts (CP932, the base point is
// the text's bottom-left corner, the height is the character height, the
// angle turns the text about its base point counter-clockwise) and rasters
// (pixelsX * pixelsY pixels of 4 bytes, blue, green, red and a byte not
// used, rows from the top, stretched over the raster's upright rectangle;
// a raster whose pixel bytes do not match its size is drawn as its frame).
// Forms (children with B_FIGFLAG_MARK, BDM_Motif.h) are drawn when shown,
// filled when their paint kind is 1. A figure of a kind with a registered
// handler gets the display message B_MSG_DSPDATA with a display-data
// builder (BDP_CMakeDspDat) and the forms it adds are drawn; when the
// handler refuses (B_OBJ_FAIL), the figure's own form and its children are
// drawn as the default handler makes them (for chain dimensions: the base
// polyline and every shown element form of the spans).
//
// Attributes: a figure on a layer whose status lacks BGB_LAYER_SHOW is not
// drawn (nor its children). Colours: an RGB colour word
// (BBATR_COLOR_RGB) gives its low 24 bits as a COLORREF, a colour number
// its entry of the colour table below, an unset colour (0x70000000 and
// above) and colour 0 the foreground colour; when the sheet's colour is
// enabled, every figure of the sheet takes the sheet's colour; a colour
// equal to the background is drawn in the background's complement. Line
// types and widths are the numbers that the converter's tables give: the
// line-type table turns a number into a dash pattern in millimetres of
// paper, the width table a number into millimetres; on a device both are
// scaled by the mapping (at least one pixel).
//
// Device mapping (BDP_CBaseDC): integer drawing units (bcmnCoord.h) to
// device pixels, dev x = devX + (ix - ox) / zx, dev y = devY + (oy - iy) /
// zy, where ix, iy are the figure's integer coordinates. A drawing window
// uses its origin and zoom ratio (zx = zy = z, devX = devY = 0), which
// gives exactly the integer pixel of bcmnIntToClientPt; BDP_CDC maps a real
// area into a device rectangle (PlayVisibleArea, printing). Figures whose
// extent lies wholly outside the device clip rectangle are skipped before
// anything is drawn. Every GDI object a pass makes is deleted before Play
// returns, and the device context's selections are restored.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/BDM_DimAttr.h"

class BGB_CZum;
class BGB_CSheet;

// Display message: build the display data of the figure (parameter: the
// builder).
#define B_MSG_DSPDATA 0xC0000009u

// ---- colours, line types and widths
// The colour table and the background are B_CIfColor's, the widths
// B_CIfLineWidth's (BDM_DimAttr.h).
class NXBDRIVE_API B_CIfLineType {
public:
    // Dash pattern of a line-type number in millimetres of paper (on,
    // off, on, off ...): 0 solid (no pattern), 1 dotted, 2 dashed, 3
    // dash-dot, 4 dash-dot-dot, 5 fine dash, 6 long dash, 7 chain; other
    // numbers solid. Answers the number of entries (0 for solid).
    static int Pattern(int type, double* out, int max);
    // The line type of a line-type font number (the numbers above; the
    // pitch 0.0 keeps the pattern's own lengths, others are kept for
    // callers).
    static BBATR_LineType FontNo(int no, double pitch);

    // A line type as the attribute lists hold it: a number, by layer
    // (BBATR_LINETYPE_BYLAYER) or undefined (none).
    B_CIfLineType() = default;
    explicit B_CIfLineType(BBATR_LineType t) : m_type(t), m_bNone(FALSE) {}
    static B_CIfLineType Solid() { return B_CIfLineType(0); }
    static B_CIfLineType Default() { return Solid(); }
    BOOL IsUndefined() const { return m_bNone; }
    void SetUndefined() { m_type = 0; m_bNone = TRUE; }
    BOOL IsByLayer() const { return !m_bNone && m_type == 0xFFFE; }
    BBATR_LineType GetType() const { return m_bNone ? 0 : m_type; }
    // The line font's number: the number itself, the layer's for by layer
    // (solid without a drawing), 0 for undefined.
    int GetFontNo(BGB_CZum* pZum = nullptr, WORD wLayer = 0) const;
    void ByLayerToNormal(BGB_CZum* pZum, WORD wLayer);
    // The number in the lists' commands: number + 1, 256 by layer, 0 undefined.
    DWORD GetManageNo() const;
    // "実線", "点線", ... "ByLayer", "" (undefined).
    CString GetName() const;
    bool operator==(const B_CIfLineType& o) const { return m_bNone == o.m_bNone && GetType() == o.GetType(); }

private:
    BBATR_LineType m_type = 0;
    BOOL m_bNone = TRUE;
};

// The visible colour of an attribute colour on the display (by layer and
// undefined colours in the foreground), and whether two colours are too
// near to tell apart (each channel within 48).
class NXBDRIVE_API BDP_CIfColor {
public:
    static COLORREF GetVisibleRGB(const B_CIfColor& color);
    static BOOL IsNearRGB(COLORREF a, COLORREF b);
};

// A line font at a scale: whether it draws a line type's font along a
// segment, and its own sample in a rectangle. The fonts of line types 0 to
// 7 draw along any segment at least one dash period long at the scale;
// other fonts (no pattern of their own here) show their sample: the
// font's number in the colour. Recorded in the trace
// ("BDP_CLFont::SampleDisplay(font,rgb)").
class NXBDRIVE_API BDP_CLFont {
public:
    BDP_CLFont(BGB_Fraction scale, int a, int b, int c, double d);
    // The segment is in tenths of a device pixel.
    BOOL IsDisplay(int nFontNo, const double seg[4]) const;
    void SampleDisplay(HDC hdc, int nFontNo, COLORREF rgb, const RECT& rc, void* pNone) const;

private:
    BGB_Fraction m_scale;
};

// Display data of one segment played into a device context: the segment
// in tenths of a device pixel from the rectangle's top left, drawn with
// the line type's dashes (lengths on paper at the scale) and the width's
// pixels, clipped to the rectangle. Recorded in the trace
// ("bdspPlaySegment(x1,y1,x2,y2,0xRGB,type,width)").
NXBDRIVE_API void bdspPlaySegment(HDC hdc, const RECT& rc, const double seg[4], BGB_Fraction scale, COLORREF rgb,
                                  int nType, int nWidth);

// ---- display data of a figure
// What a handler adds for its figure, in order: forms with their record
// number, plane, line style and width (a style or width of -1 takes the
// form's own attribute), pens (a pen alone draws nothing) and filled
// regions.
class NXBDRIVE_API BDP_CMakeDspDat {
public:
    struct Item {
        int rec = 0;
        int plane = 0;
        WORD kind = 0;                 // base kind of the form
        B_FigGeom geom;
        std::string text;              // a text's characters, a raster's pixels
        std::string font;              // a text form's font name
        BBATR_StdAttr attr{};
        int style = -1;
        int width = -1;
        BOOL filled = FALSE;
    };
    BDP_CMakeDspDat() = default;
    void StartRec(int rec) { m_nRec = rec; }
    int GetRec() const { return m_nRec; }
    int GetPlane() const { return m_nPlane; }
    void SetPlane(int plane) { m_nPlane = plane; }
    // A form node (its text form's characters are taken from its record)
    // or a figure of a base kind.
    void Add(const B_FigNode* form, int style = -1, int width = -1);
    // A filled region of a closed form.
    void AddRegion(const B_FigNode* form);
    void AddPen(const B_FigNode* form);
    void Clear() { m_items.clear(); }
    const std::vector<Item>& Items() const { return m_items; }
    // The drawing the data is made for (set by the driver).
    BGB_CZum* GetZum() const { return m_pZum; }
    void SetZum(BGB_CZum* zum) { m_pZum = zum; }

private:
    int m_nRec = 0;
    int m_nPlane = 0;
    BGB_CZum* m_pZum = nullptr;
    std::vector<Item> m_items;
};

// The default handler's display data of a node: its own form when it is
// of a base kind or a shown form, then every child through its handler
// (a refusing child's default display data in its place).
NXBDRIVE_API int bdspDefDspData(B_FigNode* node, BDP_CMakeDspDat* data);

// ---- drawing into a device context
// Result of a pass: figures drawn, figures skipped by the clip test, and
// whether the pass was stopped before the end.
struct BDP_PlayStat {
    DWORD drawn = 0;
    DWORD skipped = 0;
    BOOL stopped = FALSE;
};

class NXBDRIVE_API BDP_CBaseDC {
public:
    BDP_CBaseDC(BGB_CZum* zum, HDC hdc);
    virtual ~BDP_CBaseDC();
    BDP_CBaseDC(const BDP_CBaseDC&) = delete;
    BDP_CBaseDC& operator=(const BDP_CBaseDC&) = delete;

    // Integer units per device pixel (x, y), the integer point at device
    // point (devX, devY).
    void SetMapping(double ox, double oy, double zx, double zy, int devX = 0, int devY = 0);
    // The device rectangle to draw in (default: the DC's clip box).
    void SetClip(const RECT& rc);
    // The sheet to draw (default: the drawing's current sheet).
    void SetSheet(BGB_CSheet* sheet) { m_pSheet = sheet; }
    // Figures are drawn in the background's complement when their colour
    // equals this background (default B_CIfColor::Back()).
    void SetBack(COLORREF back) { m_back = back; }
    // A procedure asked every few thousand figures; TRUE stops the pass.
    void SetStopProc(BOOL (*proc)(void*), void* user)
    {
        m_pfnStop = proc;
        m_pStopUser = user;
    }

    // Plays the drawing: bBack fills the clip rectangle with the
    // background first, bFigures draws the sheet's figures, bTemp the
    // temporary display figures of the drawing over them (bdsptemp.h).
    // TRUE when the pass ran to its end.
    BOOL Play(int bBack, int bFigures, int bTemp);
    const BDP_PlayStat& GetStat() const { return m_stat; }

    BGB_CZum* GetZum() const { return m_pZum; }
    HDC GetHdc() const { return m_hdc; }

protected:
    BGB_CZum* m_pZum;
    HDC m_hdc;
    BGB_CSheet* m_pSheet = nullptr;
    double m_ox = 0, m_oy = 0, m_zx = 1, m_zy = 1;
    int m_devX = 0, m_devY = 0;
    BOOL m_bClip = FALSE;
    RECT m_clip{0, 0, 0, 0};
    COLORREF m_back;
    BOOL (*m_pfnStop)(void*) = nullptr;
    void* m_pStopUser = nullptr;
    BDP_PlayStat m_stat;
};

// A real area of the drawing shown in a device rectangle (each axis
// scaled on its own); an empty area or rectangle draws nothing.
class NXBDRIVE_API BDP_CDC : public BDP_CBaseDC {
public:
    BDP_CDC(BGB_CZum* zum, const tagRAREA& area, const RECT& rc, HDC hdc);
};
