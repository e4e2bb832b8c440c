// The base library BRENORST: everything it declares.
#pragma once
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "BRENORST/laear.h"
#include "BRENORST/lmemfile.h"
#include "BRENORST/lfile.h"
#include "BRENORST/lcmdline.h"
#include "BRENORST/ldbg.h"
#include "BRENORST/lmtrans.h"
