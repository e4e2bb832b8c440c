// Sectioned text database of the common command library.
//
// A text database is a text file in code page 932 made of sections:
//
//   [section name]
//   key=value
//   ...
//
// Lines end with CR LF (a bare LF is read as well); blank lines and lines
// whose first character is ';' are comments. The key is everything before
// the first '=' of the line and the value everything after it, both as
// written (keys compare exactly, case counts). A line without '=' inside a
// section is an entry of a serial data list: a serial data list named N is
// the section [N] whose lines are its entries, in file order (the whole
// line is the entry). A section header is a line that starts with '[' and
// whose last character is a ']' that is not the second byte of a
// double-byte character.
//
// A ClbTextDB object names a file and a current section; every call reads
// the file again (nothing is cached), and every change rewrites the whole
// file. A file that does not exist reads as empty; the first change
// creates it. Files larger than 32 MB are refused.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afxstr.h"
#include "afx/afxcoll.h"

#define CLB_TEXTDB_MAX_FILE (32u * 1024u * 1024u)

class NXCCMDLB_API ClbTextDB {
public:
    ClbTextDB();
    ClbTextDB(const char* file, const char* section);
    ClbTextDB(const ClbTextDB& o);
    ClbTextDB& operator=(const ClbTextDB& o);
    virtual ~ClbTextDB();

    void SetFileName(const char* file) { m_strFile = file ? file : ""; }
    const CString& GetFileName() const { return m_strFile; }
    void SetSectionName(const char* section) { m_strSection = section ? section : ""; }
    const CString& GetSectionName() const { return m_strSection; }

    // The value of key in the section (the current one when section is
    // NULL): TRUE and the first value found, or FALSE and the default
    // (empty for NULL).
    BOOL GetValue(const char* key, CString* out, const char* def = nullptr) const;
    BOOL GetValue(const char* section, const char* key, CString* out, const char* def) const;
    // Sets the first line of key in the section (appends the key at the
    // section's end, or a new section at the end of the file). FALSE when
    // the file cannot be read or written.
    BOOL SetValue(const char* key, const char* value);
    BOOL SetValue(const char* section, const char* key, const char* value);

    // Every key and value of the current section in file order (serial
    // entries left out); the number of entries. The arrays are emptied first.
    int GetAllEntries(CStringArray* keys, CStringArray* values) const;

    // Serial data list: the entries of section [name]; their number.
    int GetSerialData(const char* name, CStringArray* out) const;
    // Replaces the whole section [name] by the entries given.
    BOOL SetSerialData(const char* name, const CStringArray& entries);

    // TRUE when the file exists and can be read.
    BOOL Exists() const;

protected:
    CString m_strFile;
    CString m_strSection;
};
