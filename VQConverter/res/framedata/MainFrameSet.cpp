// The main program's built-in frame set (manager kind 1), built from
// MainFrameTables.h for the build's generator: 23 tool bars, the tool box
// "基本作図", the default layout of the bars for a 1280 x 1024 screen, 19
// accelerators, 14 groups and 496 commands. Chunk 1 holds no menus (the
// main program's menus are its menu resources 130 and 131).
//
// What the tables leave open is made here: every command that is an image
// button without a bitmap of its own gets the next free bitmap id from 41
// up, the same for both forms, and every command with a title gets a
// prompt (the status-bar text) made from its title and its group.
#include "BFR_FrameGen.h"
#include "MainFrameTables.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

using namespace mainframe;

namespace {

// Fills a BFR_GenFrameSet from the tables, in the form the generator writes out.
// bfrgenBuildFrameSet drives it: it copies the bars, accelerators and groups, takes the layout
// from DefaultLayout, then builds the commands with ItemOf, ImageButton and PromptOf. Bitmap ids
// named in the tables are collected before free ones are handed out, so the two cannot clash. The
// caller must have filled set.moduleBitmaps beforehand, because those ids are avoided or refused.
const uint32_t kTop = 0xE81B, kBottom = 0xE81E, kLeft = 0xE81C, kRight = 0xE81D, kFloat = 0xE81F;
const uint32_t kAlignTop = 0x2000;

BFR_FmtItem ItemOf(const ItemForm& f)
{
    BFR_FmtItem it;
    it.dwType = f.type;
    // Only these three types carry an image; for the others the table's bitmap id is not passed
    // on.
    if (f.type == 2 || f.type == 7 || f.type == 9) {
        it.image.dwKind = 1;
        it.image.dwBitmapId = f.bitmap;
    }
    it.dwStyle = f.style;
    it.dwWidth = f.width;
    it.dwLines = f.lines;
    it.dwAltCmd = f.alt;
    return it;
}

// The form given to a command that has no row in the item table.
BFR_FmtItem ImageButton(uint32_t bitmap)
{
    BFR_FmtItem it;
    it.dwType = 2;
    it.image.dwKind = 1;
    it.image.dwBitmapId = bitmap;
    return it;
}

// A short sentence of what a command does, from its title and group.
std::string PromptOf(uint32_t id, const std::string& title)
{
    // This one command has a sentence of its own and bypasses the rules below.
    if (id == 0x8501)
        return "始点と終点による線分を作図";
    // The title must hold some text: an empty one would still get an ending, such as a bare "を実行".
    std::string t = title;
    // trailing blanks (ideographic or not) are not part of the sentence
    for (;;) {
        // The loop goes on until neither kind of blank is left, so a mixed run is removed whole.
        // The bytes 0x81 0x40 are the ideographic space in code page 932.
        if (!t.empty() && t.back() == ' ')
            t.pop_back();
        else if (t.size() >= 2 && static_cast<uint8_t>(t[t.size() - 2]) == 0x81 &&
                 static_cast<uint8_t>(t.back()) == 0x40)
            t.resize(t.size() - 2);
        else
            break;
    }
    // "線分-直交線" reads "線分の直交線"
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(t[i]);
        // A hyphen at the very start or end joins nothing and is kept.
        if (c == '-' && i > 0 && i + 1 < t.size()) {
            s += "の";
            continue;
        }
        s += t[i];
        // These are the lead bytes of code page 932. The second byte is copied along with the
        // first, so the loop always stands at the start of a character; otherwise a second byte
        // could be taken for another lead byte. Half-width katakana lie between the two ranges and
        // pass as single bytes.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 < t.size())
                s += t[++i];
        }
    }
    // The high byte of the id picks the ending: 0x8512 falls under 0x8500, so "線分-直交線" would
    // become "線分の直交線を作図".
    switch (id & 0xFF00) {
    case 0x8100: return "設備を" + s + "に切り換え";
    case 0x8400: return s + "を表示";
    case 0x8500: return s + "を作図";
    case 0x8600: return "図形の" + s;
    case 0x8700: return s + "を設定";
    case 0x8900: return "ｳｨﾝﾄﾞｳの" + s;
    default: return s + "を実行";
    }
}

// Gives the settings common to the tool bars: horizontal, dockable and aligned to the top. The
// dock place and the floating point stay at their defaults until Docked or DefaultLayout sets
// them.
BFR_FmtBarInfo Bar(uint32_t id, bool visible, bool floating, int x, int y, uint32_t width)
{
    BFR_FmtBarInfo b;
    b.dwBarId = id;
    b.bVisible = visible;
    b.bFloating = floating;
    b.bHorz = true;
    b.x = x;
    b.y = y;
    b.dwMRUWidth = width;
    b.bDocking = true;
    b.dwMRUFloatStyle = kAlignTop;
    return b;
}

BFR_FmtBarInfo Docked(uint32_t id, bool visible, bool floating, int x, int y, uint32_t width, int l, int t, int r,
                      int bottom)
{
    // Being given a dock place does not mean being docked now: bar 266 has one and floats, and bar
    // 21 has one and is hidden.
    BFR_FmtBarInfo b = Bar(id, visible, floating, x, y, width);
    b.dwMRUDockId = kTop;
    b.rcMRUDock[0] = l;
    b.rcMRUDock[1] = t;
    b.rcMRUDock[2] = r;
    b.rcMRUDock[3] = bottom;
    return b;
}

BFR_FmtBarInfo Container(uint32_t id, bool horz, bool floating, bool visible, int x, int y,
                         std::vector<uint32_t> ids)
{
    // Describes a dock bar or floating frame through the ids of the bars it holds. Its flags come
    // in the order horizontal, floating, visible, unlike Bar's visible, floating; a mix-up would
    // still compile.
    BFR_FmtBarInfo b;
    b.dwBarId = id;
    b.bVisible = visible;
    b.bFloating = floating;
    b.bHorz = horz;
    b.x = x;
    b.y = y;
    b.ids = std::move(ids);
    return b;
}

// The default layout: the records of the tool bars 1 to 9 and 16 to 23,
// the tool box's page bars, the four dock bars and nine floating frames.
BFR_Bytes DefaultLayout()
{
    // The map lets a record be completed by bar id after it was put in. Its numeric order is not
    // the order of the output.
    std::map<uint32_t, BFR_FmtBarInfo> bars;
    auto put = [&](const BFR_FmtBarInfo& b) { bars[b.dwBarId] = b; };
    put(Docked(1, true, false, -1, -2, 69, 0, 0, 84, 30));
    put(Docked(2, true, false, 81, -2, 46, 81, 0, 142, 30));
    put(Docked(9, true, false, 140, -2, 46, 140, 0, 201, 30));
    put(Docked(17, true, false, 199, -2, 262, 199, 0, 472, 30));
    put(Docked(5, true, false, 470, -2, 115, 470, 0, 600, 30));
    put(Docked(3, true, false, 598, -2, 92, 598, 0, 820, 30));
    put(Docked(6, true, false, 818, -2, 92, 818, 0, 925, 30));
    put(Docked(19, true, false, 923, -2, 46, 923, 0, 984, 30));
    put(Docked(18, true, false, -1, 26, 23, 0, 26, 660, 56));
    put(Docked(7, true, false, 657, 26, 69, 657, 26, 741, 56));
    put(Docked(4, true, false, 739, 26, 23, 739, 26, 777, 56));
    put(Docked(20, true, false, 775, 26, 322, 775, 26, 1135, 56));
    put(Docked(21, false, false, 1166, 26, 69, 1166, 26, 1250, 56));
    put(Docked(16, true, false, -2, 54, 1016, 0, 54, 1029, 84));
    put(Docked(266, true, true, 7, 41, 207, 18, 0, 347, 30));
    put(Bar(8, false, true, -2, -2, 46));
    put(Bar(22, false, true, -2, -2, 32767));
    put(Bar(23, false, true, -2, -2, 208));
    put(Bar(267, false, true, 2, 10, 207));
    put(Bar(268, false, true, 2, 10, 230));
    put(Bar(269, false, true, 2, 10, 184));
    put(Bar(270, false, true, 2, 10, 115));
    put(Bar(271, false, true, 2, 10, 46));
    // the bars that float remember their frame's point
    const struct { uint32_t bar; int x, y; } floating[] = {{8, 5, 23},     {266, 741, 176}, {267, 222, 36},
                                                          {269, 222, 36},  {271, 222, 36},  {270, 222, 36},
                                                          {268, 222, 36},  {22, 66, 68},    {23, 708, 167}};
    for (const auto& f : floating) {
        // Indexing would silently create a record without an id for an unknown bar, so each bar of
        // the floating table needs its put above.
        bars[f.bar].xMRUFloat = f.x;
        bars[f.bar].yMRUFloat = f.y;
    }
    std::vector<BFR_FmtBarInfo> records;
    // The order is written out because 269, 271 and 270 come before 268, as in the tool box's
    // pages. A bar missing from the map makes at() throw.
    for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 266u, 267u, 269u,
                        271u, 270u, 268u})
        records.push_back(bars.at(id));
    // The zeros divide the bars into rows that agree with their y values: 1 to 19 at -2, 18 to 21
    // at 26, and 16 at 54. Within a row the ids run from left to right, so moving a bar means
    // changing both its record and this list.
    records.push_back(Container(kTop, true, false, true, 0, 0,
                                {0, 0, 1, 2, 9, 17, 5, 3, 6, 19, 0, 18, 7, 4, 20, 21, 0, 16, 0}));
    records.push_back(Container(kBottom, true, false, true, 0, 0, {0}));
    records.push_back(Container(kLeft, false, false, true, 0, 0, {0}));
    records.push_back(Container(kRight, false, false, true, 0, 0, {0}));
    // Each floating bar gets a frame of its own at the remembered point. The frame takes its
    // visibility from the bar, so of the nine only the frame of 266 is shown.
    for (const auto& f : floating)
        records.push_back(Container(kFloat, true, true, bars.at(f.bar).bVisible, f.x, f.y, {0, f.bar, 0}));
    return bfrfmtEncodeDockState(1280, 1024, records);
}

} // namespace

bool bfrgenBuildFrameSet(BFR_GenFrameSet& set)
{
    // The lists below are appended to, so the set should arrive with them empty. When the function
    // returns false the set is only partly filled.
    set.wKind = 1;
    set.strMagic = "QUON";
    set.version[0] = 1;
    set.version[1] = set.version[2] = set.version[3] = 0;

    for (const ToolBarRow& t : kToolBars) {
        BFR_FmtToolBar b;
        b.dwId = t.id;
        b.strName = t.name;
        b.buttons.assign(t.buttons, t.buttons + t.count);
        // A message of zero means that the bar has no notification pair.
        if (t.pairMessage)
            b.pairs.push_back({t.pairNotify, t.pairMessage});
        set.toolBars.push_back(b);
    }
    BFR_FmtToolBox box;
    box.dwId = 1;
    box.strName = "基本作図";
    box.pages = {266, 267, 269, 271, 270, 268};
    set.toolBoxes.push_back(box);
    set.dockState = DefaultLayout();
    for (const AccelRow& a : kAccels)
        set.accels.push_back({a.flags, 0, a.key, a.cmd});
    for (const GroupRow& g : kGroups)
        set.groups.push_back({g.id, g.name});

    // The map holds pointers into the table, not copies. Should an id occur twice, the later row
    // is the one used.
    std::map<uint32_t, const ItemRow*> items;
    std::set<uint32_t> usedBitmaps;
    for (const ItemRow& r : kItems) {
        items[r.id] = &r;
        for (const ItemForm* f : {&r.horz, &r.vert})
            if (f->bitmap) {
                // An id that the program already uses for another bitmap cannot serve a button
                // too, so the build stops and names the command.
                if (set.moduleBitmaps.count(f->bitmap)) {
                    std::fprintf(stderr, "framegen: bitmap %u of command 0x%X is another of the program's\n",
                                 static_cast<unsigned>(f->bitmap), static_cast<unsigned>(r.id));
                    return false;
                }
                usedBitmaps.insert(f->bitmap);
            }
    }
    const std::set<uint32_t> noItem(std::begin(kNoItem), std::end(kNoItem));
    const std::set<uint32_t> inPlaceOnly(std::begin(kInPlaceOnly), std::end(kInPlaceOnly));
    std::map<uint32_t, std::vector<BFR_NotifyPair>> pairs;
    for (const PairRow& p : kPairs)
        pairs[p.id].push_back({p.notify, p.message});

    std::vector<const CommandRow*> rows;
    for (const CommandRow& c : kCommands)
        rows.push_back(&c);
    // Sorting makes the automatic bitmap ids follow the command ids, so reordering the table
    // changes nothing. A new command without an item row can still shift the ids of those after
    // it.
    std::sort(rows.begin(), rows.end(), [](const CommandRow* a, const CommandRow* b) { return a->id < b->id; });
    uint32_t nextBitmap = 41;
    for (const CommandRow* c : rows) {
        BFR_FmtCommand cmd;
        cmd.dwId = c->id;
        cmd.strTitle = c->title;
        cmd.strPrompt = PromptOf(c->id, c->title);
        cmd.strText = c->text;
        auto it = items.find(c->id);
        // There are three cases: a row in the item table gives both forms, a command listed in
        // kNoItem stays without any, and the rest get an automatic bitmap.
        if (it != items.end()) {
            cmd.horz = ItemOf(it->second->horz);
            cmd.vert = ItemOf(it->second->vert);
        } else if (!noItem.count(c->id)) {
            // The id just given is not stepped over at once; being in usedBitmaps, it is skipped
            // by the next search. If 41 is taken and 42 is free, this command gets 42 and the next
            // one starts at 42 and moves on.
            while (usedBitmaps.count(nextBitmap) || set.moduleBitmaps.count(nextBitmap))
                ++nextBitmap;
            cmd.horz = cmd.vert = ImageButton(nextBitmap);
            usedBitmaps.insert(nextBitmap);
        }
        // This pair goes in ahead of those from kPairs.
        if (inPlaceOnly.count(c->id))
            cmd.pairs.push_back({0, 0x47C});
        auto p = pairs.find(c->id);
        if (p != pairs.end())
            cmd.pairs.insert(cmd.pairs.end(), p->second.begin(), p->second.end());
        set.commands.push_back(cmd);
    }
    // These commands carry an id and nothing else, and they follow the sorted ones.
    for (uint16_t id : kBlank) {
        BFR_FmtCommand cmd;
        cmd.dwId = id;
        set.commands.push_back(cmd);
    }
    // the tool boxes' page selector (a command the reader adds) shows bitmap 1
    if (set.moduleBitmaps.count(1) || nextBitmap > 4095) {
        std::fprintf(stderr, "framegen: the program's bitmaps leave no room for the buttons'\n");
        return false;
    }
    usedBitmaps.insert(1);
    // The set yields the ids in ascending order, each once, even where several commands share a
    // bitmap.
    set.bitmaps.assign(usedBitmaps.begin(), usedBitmaps.end());
    return true;
}
