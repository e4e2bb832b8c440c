// Context lists of the equipment frame manager.
//
// The frame machinery asks the equipment frame manager which pop-ups of
// the library's context menu (resource 131) apply to the current command
// and selection, by pop-up name or by pop-up position. These functions
// give the answers; the manager's two PopupMenu operations hand them on
// with the current command of the system object.
//
// Menu 131 of the air-conditioning build has 18 pop-ups: 0 "共通", 1 to 12
// the selection pop-ups (AFR_CTX_* below), 13 "図形未選択", 14 "空調", 15
// "機器－配置方法", 16 "器具－配置方法", 17 "ﾙｰﾃｨﾝｸﾞ－UPDOWN". The sanitary
// build's has 17, its two placement pop-ups being one: 14 "衛生", 15
// "機器・器具－配置方法", 16 "ﾙｰﾃｨﾝｸﾞ－UPDOWN".
//
// A selection test asks the base libraries' selection object whether a
// figure type is selected in either of its two lists.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "afx/afxcoll.h"

#ifdef EQUIP_SANITARY
#  define afrmContextPopupName  sfrmContextPopupName
#  define afrmContextBasePopup  sfrmContextBasePopup
#  define afrmContextNames      sfrmContextNames
#  define afrmContextPositions  sfrmContextPositions
#  define afrmPlanDialogShown   sfrmPlanDialogShown
#endif

// Positions of the pop-ups that both builds share.
enum {
    AFR_CTX_COMMON = 0,
    AFR_CTX_NORMAL = 1,      // "選択中－基本図形"
    AFR_CTX_DIMENSION = 2,   // "選択中－寸法線"
    AFR_CTX_TEXT = 3,        // "選択中－文字"
    AFR_CTX_PART = 4,        // "選択中－部品"
    AFR_CTX_CONNECT = 5,     // "選択中－接続口図形"
    AFR_CTX_BUZAI = 6,       // "選択中－部材"
    AFR_CTX_GROUP = 7,       // "選択中－集合"
    AFR_CTX_GRID = 8,        // "選択中－通り芯"
    AFR_CTX_BUILDING = 9,    // "選択中－建築部材"
    AFR_CTX_FITTING = 10,    // "選択中－建具"
    AFR_CTX_LEADER = 11,     // "選択中－引出線"
    AFR_CTX_KIBAN = 12,      // "選択中－機番"
    AFR_CTX_NOSEL = 13,      // "図形未選択"
    AFR_CTX_EQUIP = 14,      // the equipment's own pop-up
};

// The name of the pop-up at a position of the build's menu 131 (NULL
// beyond its last pop-up).
EQCOMMN_API const char* afrmContextPopupName(int position);
// The base pop-up of the list by names for a command (name compared
// exactly, its number): the placement and routing pop-ups of the
// build's commands, otherwise "共通".
EQCOMMN_API const char* afrmContextBasePopup(const char* name, int number);
// The list by names for the command: the base pop-up, each selection
// pop-up whose test holds (基本図形, 寸法線, 文字, 部品, 接続口図形, 部材,
// 機番, 集合, 通り芯, 建築部材, 建具, 引出線), "図形未選択" when none holds,
// and the equipment's pop-up last.
EQCOMMN_API void afrmContextNames(const char* name, int number, CStringArray* names);
// The list by positions: 0; the positions 1 to 12 whose test holds, in
// order; 13 when none holds; 14.
EQCOMMN_API void afrmContextPositions(CByteArray* positions);
// The routing dialog test: a visible dialog of the base libraries
// (BDL_CDialog or derived) owned by the current thread's main window is
// open while the current drawing is a plan of kind 1.
EQCOMMN_API BOOL afrmPlanDialogShown();
