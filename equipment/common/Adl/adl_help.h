// Help-id conversion of the equipment dialogs.
//
// The dialog bases of the library replace a dialog's help id by
// ADL_ConvHelpID of it before every help request (command help, help hit
// test, the help command). The air-conditioning build leaves every id as
// it is. The sanitary build exports SDL_ConvHelpID in its place (eqKind.h
// gives the name): it moves the ids 0x1001 to 0x13FF up by 0x3FF, where
// the sanitary dialogs' own topics lie, and leaves every other id. A
// moved id lies above the block, so a second help request on the same
// dialog leaves it where the first one put it.
#pragma once
#include "bapi.h"
#include "eqKind.h"

EQCOMMN_API unsigned int ADL_ConvHelpID(unsigned int id);
