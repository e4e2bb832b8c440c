// The sanitary equipment's frame set (kind 6; see EqFrameSet.h): 10 tool
// bars, no tool boxes, 199 entries.
#include "EqFrameSet.h"

bool bfrgenBuildFrameSet(BFR_GenFrameSet& set)
{
    using namespace eqframe;
    return Build(set, 6, eqframe6::kCommands, eqframe6::kToolBars, {}, SharedSpecials(8325, 6));
}
