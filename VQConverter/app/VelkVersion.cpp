// The accessors of the Velk version record, compiled and exported by the
// program: the class is exported here, so this translation unit emits
// every inline member of BFL_CVelkVersion.h with its export.
#include "NXBCOMMN/BFL_CVelkVersion.h"
