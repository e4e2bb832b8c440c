// Arguments put into a command line that another program parses.
//
// The one quoting rule of the tree for texts (names, paths, values read
// from files or the registry) that go into a command line: a text that
// holds a blank, a tab, a line end or a double quote is enclosed in double
// quotes, a double quote inside it is written \" and the backslashes right
// before a double quote (or before the closing quote) are doubled, as the
// C run-time's and CommandLineToArgvW's parsers read them. Any other text,
// the empty one included, is written as it stands, so ordinary values keep
// the command line as it would be without quoting. The text is read in
// code page 932: a trail byte 0x5C is no backslash.
#pragma once
#include <string>
#include "bapi.h"

BRENORST_API std::string lcmdQuoteArg(const char* pszArg);
// Always quoted (for paths, which may hold blanks at any time).
BRENORST_API std::string lcmdQuotePath(const char* pszPath);
