// The air-conditioning equipment's frame set (kind 5; see EqFrameSet.h):
// 25 tool bars, the tool boxes "空調基本" and "空調応用", 212 entries.
#include "EqFrameSet.h"

bool bfrgenBuildFrameSet(BFR_GenFrameSet& set)
{
    using namespace eqframe;
    std::vector<BFR_FmtToolBox> boxes(2);
    boxes[0].dwId = 163;
    boxes[0].strName = "空調基本";
    for (uint32_t bar : {160, 161, 178, 166, 163, 162, 169})
        boxes[0].pages.push_back(163 * 256 + bar);
    boxes[1].dwId = 164;
    boxes[1].strName = "空調応用";
    for (uint32_t bar : {168, 170, 167, 165, 171, 175, 164})
        boxes[1].pages.push_back(164 * 256 + bar);
    std::vector<Special> specials = SharedSpecials(8458, 5);
    const BFR_FmtItem iso = Image(8315);
    specials.push_back({41012, "アイソメ作図", iso, iso, {Pair(0, 0, 0x47C)}});
    specials.push_back({41069, "ｽﾘｰﾌﾞ手動配置", Image(8474), Image(8475), {}});
    return Build(set, 5, eqframe5::kCommands, eqframe5::kToolBars, boxes, specials);
}
