// The equipment library's built-in frame set ("FrameData" of its module),
// built from EqFrameTables.h for the build's frame-set generator: the
// standard head "CADVELK" of file kind 7 with the version 2.0.7 build
// 1259, frame-set kind 5 (air conditioning) or 6 (sanitary), no menus in
// chunk 1 (the library's menus are its menu resources 131, 135 and 136),
// the tool bars, the tool boxes, a default layout of the bars, no
// accelerators and the command table.
//
// What the tables leave open is made here: a command's menu text is the
// Japanese word of its command name (numbered where several commands share
// a word), its prompt says that it runs; every command that a tool bar
// shows is an image button with the next free image number from 8192 on,
// every other one has no button. The special entries (drawing mode,
// isometric drawing, the rounding cycle, the hold-angle list, manual
// sleeves) have their own forms and notification pairs.
#pragma once
#include "BFR_FrameGen.h"
#include "EqFrameTables.h"
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace eqframe {

struct Special {
    uint16_t id;
    const char* title;
    BFR_FmtItem horz, vert;
    std::vector<BFR_NotifyPair> pairs;
};

inline BFR_FmtItem Image(uint32_t bitmap, uint32_t type = 2, uint32_t alt = 0)
{
    BFR_FmtItem it;
    it.dwType = type;
    it.image.dwKind = 1;
    it.image.dwBitmapId = bitmap;
    it.dwAltCmd = alt;
    return it;
}

inline BFR_FmtItem Control(uint32_t type, uint32_t style, uint32_t width, uint32_t lines)
{
    BFR_FmtItem it;
    it.dwType = type;
    it.dwStyle = style;
    it.dwWidth = width;
    it.dwLines = lines;
    return it;
}

// A notification pair: code, value, window message.
inline BFR_NotifyPair Pair(uint32_t code, uint32_t value, uint32_t message)
{
    return {code | (value << 16), message};
}

inline const char* WordTitle(const std::string& word)
{
    for (const WordRow& w : kWords)
        if (word == w.word)
            return w.title;
    return nullptr;
}

// The default layout: the bars docked at the top in rows, the tool boxes'
// page bars inside their boxes, floating at the right. The layout is the
// library's own choice; its archive is as long as its records make it.
inline BFR_Bytes Layout(const std::vector<BFR_FmtToolBar>& bars, const std::vector<BFR_FmtToolBox>& boxes)
{
    const uint32_t kTop = 0xE81B, kBottom = 0xE81E, kLeft = 0xE81C, kRight = 0xE81D, kFloat = 0xE81F;
    std::set<uint32_t> inBox;
    for (const BFR_FmtToolBox& b : boxes)
        for (uint32_t page : b.pages)
            inBox.insert(page & 0xFF);
    std::vector<BFR_FmtBarInfo> records;
    std::vector<uint32_t> top = {0};
    int x = 0, row = 0;
    for (const BFR_FmtToolBar& b : bars) {
        if (inBox.count(b.dwId))
            continue;
        const int width = 8 + 23 * (int)b.buttons.size();
        if (x + width > 1270 && x > 0) {
            top.push_back(0);
            x = 0;
            ++row;
        }
        BFR_FmtBarInfo r;
        r.dwBarId = b.dwId;
        r.bVisible = row < 2;
        r.x = x - 2;
        r.y = row * 28 - 2;
        r.dwMRUWidth = (uint32_t)width;
        r.bDocking = true;
        r.dwMRUDockId = kTop;
        r.rcMRUDock[0] = x;
        r.rcMRUDock[1] = row * 28;
        r.rcMRUDock[2] = x + width;
        r.rcMRUDock[3] = row * 28 + 30;
        r.dwMRUFloatStyle = 0x2000;
        records.push_back(r);
        top.push_back(b.dwId);
        x += width - 2;
    }
    top.push_back(0);
    int y = 120;
    std::vector<BFR_FmtBarInfo> frames;
    for (const BFR_FmtToolBox& box : boxes) {
        for (uint32_t page : box.pages) {
            BFR_FmtBarInfo r;
            r.dwBarId = page;
            r.bVisible = page == box.pages.front();
            r.bFloating = true;
            r.x = 2;
            r.y = 10;
            r.dwMRUWidth = 207;
            r.bDocking = true;
            r.dwMRUFloatStyle = 0x2000;
            r.xMRUFloat = 1040;
            r.yMRUFloat = y;
            records.push_back(r);
            BFR_FmtBarInfo f;
            f.dwBarId = kFloat;
            f.bFloating = true;
            f.bVisible = r.bVisible;
            f.x = 1040;
            f.y = y;
            f.ids = {0, page, 0};
            frames.push_back(f);
        }
        y += 260;
    }
    BFR_FmtBarInfo c;
    c.dwBarId = kTop;
    c.ids = top;
    records.push_back(c);
    for (uint32_t id : {kBottom, kLeft, kRight}) {
        BFR_FmtBarInfo e;
        e.dwBarId = id;
        e.bHorz = id == kBottom;
        e.ids = {0};
        records.push_back(e);
    }
    records.insert(records.end(), frames.begin(), frames.end());
    return bfrfmtEncodeDockState(1280, 1024, records);
}

// The frame set of kind 5 or 6 from its tables.
template <size_t NC, size_t NB>
bool Build(BFR_GenFrameSet& set, uint16_t kind, const CommandRow (&commands)[NC], const ToolBarRow (&bars)[NB],
           const std::vector<BFR_FmtToolBox>& boxes, const std::vector<Special>& specials)
{
    set.wKind = kind;
    set.strMagic = "CADVELK";
    set.version[0] = 2;
    set.version[1] = 0;
    set.version[2] = 7;
    set.version[3] = 1259;
    for (const ToolBarRow& t : bars) {
        BFR_FmtToolBar b;
        b.dwId = t.id;
        b.strName = t.name;
        b.buttons.assign(t.items, t.items + t.count);
        if (t.pairMessage)
            b.pairs.push_back({t.pairNotify, t.pairMessage});
        set.toolBars.push_back(b);
    }
    set.toolBoxes = boxes;
    set.dockState = Layout(set.toolBars, boxes);

    std::map<uint16_t, const Special*> special;
    std::set<uint32_t> used;
    for (const Special& s : specials) {
        special[s.id] = &s;
        for (const BFR_FmtItem* it : {&s.horz, &s.vert})
            if (it->image.dwKind == 1)
                used.insert(it->image.dwBitmapId);
    }
    std::set<uint32_t> onBars;
    for (const ToolBarRow& t : bars)
        for (int i = 0; i < t.count; ++i)
            if (t.items[i])
                onBars.insert(t.items[i]);
    std::map<std::string, int> wordUses, wordSeen;
    for (const CommandRow& c : commands)
        if (c.text) {
            std::string w = c.text;
            w = w.substr(w.find_first_not_of("@#$!"));
            wordUses[w.substr(0, w.find(' '))]++;
        }
    uint32_t next = 8192;
    for (const CommandRow& c : commands) {
        if (c.group) {
            set.groups.push_back({c.id, c.group});
            continue;
        }
        BFR_FmtCommand cmd;
        cmd.dwId = c.id;
        if (c.text) {
            cmd.strText = c.text;
            std::string w = cmd.strText.substr(cmd.strText.find_first_not_of("@#$!"));
            w = w.substr(0, w.find(' '));
            const char* t = WordTitle(w);
            if (!t) {
                std::fprintf(stderr, "framegen: no title for the command word \"%s\"\n", w.c_str());
                return false;
            }
            cmd.strTitle = t;
            if (wordUses[w] > 1)
                cmd.strTitle += std::to_string(++wordSeen[w]);
        }
        auto sp = special.find(c.id);
        if (sp != special.end()) {
            cmd.strTitle = sp->second->title;
            cmd.horz = sp->second->horz;
            cmd.vert = sp->second->vert;
            cmd.pairs = sp->second->pairs;
        } else if (c.text && onBars.count(c.id)) {
            while (used.count(next) || set.moduleBitmaps.count(next))
                ++next;
            if (next > 8492) {
                std::fprintf(stderr, "framegen: the equipment's button images run past 8492\n");
                return false;
            }
            cmd.horz = cmd.vert = Image(next);
            used.insert(next);
        }
        if (!cmd.strTitle.empty())
            cmd.strPrompt = cmd.strTitle + "を実行";
        set.commands.push_back(cmd);
    }
    set.bitmaps.assign(used.begin(), used.end());
    return true;
}

// The special entries that both builds share; the drawing mode's second
// image and notification value differ.
inline std::vector<Special> SharedSpecials(uint32_t sekkeiImage, uint32_t sekkeiValue)
{
    std::vector<Special> v;
    v.push_back({41004, "作図モード設計/施工の切り替え", Control(6, 0x40000000, 62, 0), Image(sekkeiImage),
                 {Pair(1, sekkeiValue, 0x468)}});
    const char* const marume[5] = {"丸め＝１", "丸め＝５", "丸め＝１０", "丸め＝５０", "丸め＝１００"};
    for (int i = 0; i < 5; ++i) {
        const uint32_t prev = i == 0 ? 41038 : 41034 + i - 1;
        const BFR_FmtItem it = Image(8229 + i, 7, prev);
        v.push_back({(uint16_t)(41034 + i), marume[i], it, it,
                     {Pair(57, 0, 0x467), Pair(41, 0, 0x467), Pair(42, 0, 0x467)}});
    }
    const BFR_FmtItem list = Control(5, 0x40200003, 80, 5);
    v.push_back({41057, "ホールド角度", list, list, {Pair(20, 0, 0x46A), Pair(16, 0, 0x469)}});
    return v;
}

} // namespace eqframe
