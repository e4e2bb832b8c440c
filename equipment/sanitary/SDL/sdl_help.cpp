// Help-id conversion of the sanitary build: the block 0x1001..0x13FF moves
// up by 0x3FF to the sanitary dialogs' topics (see Adl/adl_help.h).
#include "Adl/adl_help.h"

unsigned int ADL_ConvHelpID(unsigned int id)
{
    return id >= 0x1001 && id <= 0x13FF ? id + 0x3FF : id;
}
