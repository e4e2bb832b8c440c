// Angles as the base libraries show them.
//
// bclbChangeAngle (degrees, mode): mode 1 brings the angle into [0, 360);
// any other mode answers it unchanged.
// bcmnTakeAsaUnitAngleMinSec (degrees, out): the angle as degrees, minutes
// and seconds, "D°MM′SS″" (seconds rounded; a negative angle starts with
// "-").
#pragma once
#include <windows.h>
#include "bapi.h"

class CString;

NXBCOMMN_API double bclbChangeAngle(double degrees, int mode);
NXBCOMMN_API void bcmnTakeAsaUnitAngleMinSec(double degrees, CString* out);
