// The in-memory records of a frame set: item descriptors, command and
// group entries, tool items, notification targets, and the small helpers
// kept with the frame-access facade (resource switch, file, buffer).
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "BFR_FrameFormat.h"

class CWnd;

// An item descriptor: eight 32-bit words, the first its type.
//   types 3, 5, 6, 8, 10 (controls): dw[0] style, dw[1] width, dw[2]
//     visible lines, dw[3] the control made for it (CWnd*);
//   types 2, 7, 9 (image buttons): dw[0] image kind (1 bitmap resource,
//     2 bitmap file), dw[1] the loaded bitmap (HBITMAP, none until
//     loaded), dw[2] the bitmap id (kind 1) or the file name (kind 2, a
//     char* owned by the descriptor); type 7: dw[3] the command run
//     instead; type 9: dw[3] list style, dw[4] width, dw[5] lines, dw[6]
//     the list box made for it (CWnd*).
// Type 0 is no item, type 1 a separator (tool items only).
struct BFR_ItemDesc {
    DWORD dwType;
    DWORD dw[7];

    static BOOL IsImageType(DWORD dwType) { return dwType == 2 || dwType == 7 || dwType == 9; }
    static BOOL IsControlType(DWORD dwType)
    {
        return dwType == 3 || dwType == 5 || dwType == 6 || dwType == 8 || dwType == 10;
    }
    DWORD ImageKind() const { return IsImageType(dwType) ? dw[0] : 0; }
    HBITMAP Bitmap() const { return IsImageType(dwType) ? reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(dw[1])) : nullptr; }
    DWORD BitmapId() const { return ImageKind() == 1 ? dw[2] : 0; }
    const char* FileName() const { return ImageKind() == 2 ? reinterpret_cast<const char*>(static_cast<UINT_PTR>(dw[2])) : nullptr; }
    DWORD AltCommand() const { return dwType == 7 ? dw[3] : 0; }
    DWORD Style() const { return dwType == 9 ? dw[3] : dw[0]; }
    DWORD Width() const { return dwType == 9 ? dw[4] : dw[1]; }
    DWORD Lines() const { return dwType == 9 ? dw[5] : dw[2]; }

    // A copy owns its own file name. A loaded bitmap and a made control
    // belong to the source alone: the copy loads its image again when it
    // needs one and has no control.
    static void Copy(BFR_ItemDesc* pTarget, const BFR_ItemDesc* pSource);
    // Deletes the loaded bitmap (when it is one) and the file name.
    void Free();
    // From and to the stored form.
    void FromFormat(const BFR_FmtItem& item);
    BFR_FmtItem ToFormat() const;
};
static_assert(sizeof(BFR_ItemDesc) == 32, "an item descriptor is eight words");

// A command entry.
struct BFR_CmdInfo {
    DWORD dwId = 0;
    CString strTitle;
    CString strPrompt;
    CString strText;      // without its prefix
    char chPrefix = 0;    // '@', '#', '$' or 0
    BFR_ItemDesc horz = {};
    BFR_ItemDesc vert = {};
    B_CAEAR<BFR_NotifyPair> pairs;   // (10, 10), made with the first pair

    BFR_CmdInfo();
    ~BFR_CmdInfo();
    BFR_CmdInfo(const BFR_CmdInfo&) = delete;
    BFR_CmdInfo& operator=(const BFR_CmdInfo&) = delete;
    // A leading '@', '#' or '$' becomes the prefix, the rest the text.
    void SetCommandText(const CString& strWithPrefix);
    // The text, with the prefix in front when asked for and there is one.
    CString GetCommandLine(BOOL bWithPrefix) const;
    // A deep copy.
    BFR_CmdInfo* Clone() const;
    void SetPairs(const std::vector<BFR_NotifyPair>& list);
};

// A group entry: id (low byte 0) and name (owned).
struct BFR_GroupInfo {
    DWORD dwId;
    CString* pName;
};

// A window to post to on a notification: {item id, window, message}.
struct BFR_NotifyTarget {
    DWORD dwItemId;
    HWND hWnd;
    DWORD dwMessage;
};

// A notification code and its targets (owned).
struct BFR_NotifyEntry {
    DWORD dwNotify;
    B_CAEAR<BFR_NotifyTarget>* pTargets;
};

// An item record of a tool bar: command id (0 a separator) and the
// horizontal and vertical descriptors.
struct BFR_ToolItem {
    DWORD dwCmdId;
    BFR_ItemDesc horz;
    BFR_ItemDesc vert;
};

// Switches the framework's resource module to a module for reading its
// resources and puts the previous one back (Restore, or when it goes).
class BFR_CResourceSwitch {
public:
    explicit BFR_CResourceSwitch(const CString& strModule);
    ~BFR_CResourceSwitch() { Restore(); }
    void Restore();
    HINSTANCE GetModule() const { return m_hModule; }

private:
    HINSTANCE m_hPrevious = nullptr;
    HINSTANCE m_hModule = nullptr;
    BOOL m_bSwitched = FALSE;
};

// A file that is closed when the object goes.
class B_CFile : public CFile {
public:
    B_CFile() = default;
    ~B_CFile() override;
    // The path a later Open uses; a null path raises the invalid-argument
    // exception.
    void SetFilePath(LPCSTR lpszNewName) override;
};

// Writes the bytes beside strPath ("<path>.~<pid>.tmp") and moves them over
// the file only when they are all written: the old file stays whole when
// anything fails (FALSE, the temporary file removed).
BOOL bfrReplaceFile(const CString& strPath, const void* pData, UINT nBytes);

// A malloc block holding the bytes (the chunk writers' answer, freed by
// the caller); *pSize receives their count. Null when there is no memory.
void* bfrToBlock(const BFR_Bytes& bytes, DWORD* pSize);

// A block made with malloc, freed when the holder goes.
struct BFR_CBuffer {
    void* pData = nullptr;
    size_t nSize = 0;
    BFR_CBuffer() = default;
    explicit BFR_CBuffer(size_t n);
    ~BFR_CBuffer() { Free(); }
    BFR_CBuffer(const BFR_CBuffer&) = delete;
    BFR_CBuffer& operator=(const BFR_CBuffer&) = delete;
    void Free();
    // Hands the block over (the caller frees it).
    void* Detach();
};
