// Start-up log of the base libraries.
//
// A BIN_CInitLog opens a section; InfoLog(key, value) and OutputOK(step)
// append one line each to the text file "InitLog.txt" in the user folder
// of the system object (nothing is written when flag 0 was given; lines
// logged while that folder is not set up yet, up to 64, are written ahead
// of the first line logged once it is):
//   yyyy/mm/dd hh:mm:ss [section] key : value
//   yyyy/mm/dd hh:mm:ss [section] OK  step
// Each call is also recorded in the trace as
//   "BIN_CInitLog::InfoLog(section,key,value)" / "BIN_CInitLog::OutputOK(section,step)".
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBCOMMN_API BIN_CInitLog {
public:
    BIN_CInitLog(const char* section, int flag = 1);
    ~BIN_CInitLog();
    BIN_CInitLog(const BIN_CInitLog&) = delete;
    BIN_CInitLog& operator=(const BIN_CInitLog&) = delete;

    void InfoLog(const char* key, const char* value);
    void OutputOK(const char* step);
    const char* GetSection() const { return m_szSection; }
    // Full path of the log file ("" while the user folder is not set up).
    static const char* GetLogPath();

private:
    void Write(const char* line);
    char m_szSection[128];
    int m_nFlag;
};
