// The build's generator of a built-in frame set: a table source fills a
// BFR_GenFrameSet (bfrgenBuildFrameSet), and the generator writes the
// "FrameData" resource (the standard head and the frame-set blob), the
// button bitmaps the set names and a resource script fragment that holds
// them, for the module's resource script to include.
//
//     framegen OUTDIR [SCRIPT...]
// writes OUTDIR/FrameData.bin, OUTDIR/bmp/<id>.bmp and OUTDIR/FrameRes.rc.
// The bitmaps that the module's own resource scripts SCRIPT already define
// by number ("62 BITMAP ...") are the module's: the set gives none of its
// buttons an id of theirs, and a table that names one fails the build.
#pragma once
#include "BFR_FrameFormat.h"
#include <set>

struct BFR_GenFrameSet {
    uint16_t wKind = 0;              // the blob's manager kind
    std::string strMagic;            // the standard head's product word
    uint32_t version[4] = {0, 0, 0, 0};
    std::string strVersionText;
    std::vector<BFR_FmtMenu> menus;  // chunk 1 (a built-in set usually has none)
    std::vector<BFR_FmtToolBar> toolBars;
    std::vector<BFR_FmtToolBox> toolBoxes;
    BFR_Bytes dockState;             // chunk 4's archive (empty: none)
    std::vector<BFR_FmtAccel> accels;
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> commands;
    std::vector<uint32_t> bitmaps;   // button bitmaps to draw (resource ids)
    std::set<uint32_t> moduleBitmaps; // given: the module's other bitmaps
};

// Filled by the frame set's table source (moduleBitmaps is already set).
bool bfrgenBuildFrameSet(BFR_GenFrameSet& set);
// The bitmap ids that a resource script defines by number, added to ids;
// false when the script cannot be read.
bool bfrgenScriptBitmaps(const std::string& path, std::set<uint32_t>& ids);

// The writer's order of chunk 6: groups by id; commands by their text
// without its prefix character, then by id.
void bfrgenSortEntries(BFR_GenFrameSet& set);
// The resource: the standard head (file kind 7, head version 1), then the
// blob of chunks 1 to 6.
BFR_Bytes bfrgenResource(const BFR_GenFrameSet& set);
// A 16 x 15 button bitmap (4 bits a pixel, the button colours that the
// toolbar maps to the system's) showing the id's digits in a frame.
BFR_Bytes bfrgenButtonBitmap(uint32_t id);
