// Help-id conversion of the air-conditioning build (the sanitary build has
// its own, SDL/sdl_help.cpp).
#include "Adl/adl_help.h"

#ifndef EQUIP_SANITARY
unsigned int ADL_ConvHelpID(unsigned int id)
{
    return id;
}
#endif
