// Code masters of the equipment: usage codes, pipe codes and joint codes,
// loaded from the table file EQ_CODE_MASTER in "Bzi_nxs\" of the common-data
// folder of the current equipment.
//
// The file: a standard head of file kind 0x5F0E, then three parts, each a
// 32-byte count block (first 16-bit word: the number of records) and its
// records: usages (32 bytes each), pipes (64), joints (32). Each object
// reads its part when it is constructed and keeps the records in file
// order. A file that cannot be opened or read, or a head that fails the
// check, leaves the list empty (or with the records read so far); a record
// the file does not hold in full is not taken. Texts of a record end at the
// end of their field (their last byte is made NUL when the record is read).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "NXBCOMMN/bfile.h"

#ifdef EQUIP_SANITARY
#  define aflCheckFileHead sflCheckFileHead
#endif

#define AFL_CODE_FILE_KIND 0x5F0E

// The shared head check of the equipment data files: the base library's
// check of the head against the expected version of its file kind (mode
// 4); kinds without an expected version answer 0.
EQCOMMN_API int aflCheckFileHead(const tagBFL_StdHead* head, WORD kind);

struct tagAFL_CodeMS_Yoto {
    WORD no;          // usage number
    char code[5];
    char name[21];
    BYTE fig;         // figure number
    BYTE reserved[3];
};
static_assert(sizeof(tagAFL_CodeMS_Yoto) == 32, "usage code record");

struct tagAFL_CodeMS_Pipe {
    char code[5];
    char name[59];
};
static_assert(sizeof(tagAFL_CodeMS_Pipe) == 64, "pipe code record");

struct tagAFL_CodeMS_Tugite {
    char code[5];
    char name[27];
};
static_assert(sizeof(tagAFL_CodeMS_Tugite) == 32, "joint code record");

// The records of one part of the code-master file.
template <class R> class AFL_CCodeList {
public:
    int GetNum() const { return (int)m_list.GetCount(); }
    // The record at index (0-based); NULL out of range.
    const R* GetData(int index) const
    {
        if (index < 0 || index >= GetNum())
            return nullptr;
        POSITION pos = m_list.FindIndex(index);
        return pos ? &m_list.GetAt(pos) : nullptr;
    }

protected:
    AFL_CCodeList() : m_list(10) {}
    CList<R, const R&> m_list;
};

class EQCOMMN_API AFL_CYotoCode : public AFL_CCodeList<tagAFL_CodeMS_Yoto> {
public:
    AFL_CYotoCode();
    int GetName(const char* code, CString* name) const;
    int GetCode(const char* name, CString* code) const;
    int GetCode(WORD no, CString* code) const;
    int GetFig(const char* code, BYTE* fig) const;
};

class EQCOMMN_API AFL_CPipeCode : public AFL_CCodeList<tagAFL_CodeMS_Pipe> {
public:
    AFL_CPipeCode();
    int GetName(const char* code, CString* name) const;
    int GetCode(const char* name, CString* code) const;
};

class EQCOMMN_API AFL_CTugiteCode : public AFL_CCodeList<tagAFL_CodeMS_Tugite> {
public:
    AFL_CTugiteCode();
    int GetName(const char* code, CString* name) const;
    int GetCode(const char* name, CString* code) const;
};
