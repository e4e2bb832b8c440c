// CMenuXP: the owner-drawn menus of the base libraries ("XP look").
//
// SetXPLookNFeel turns the items of a pop-up into owner-drawn items that
// keep their texts (each item's text is held by the menu layer until the
// menu is destroyed): a light face with a band at the left, the checked
// mark in the band, the highlighted item in a framed selection colour, and
// the shortcut text after a tab right-aligned. Separators stay as they
// are. OnMeasureItem and OnDrawItem answer the owner-draw requests of such
// items (FALSE for items that are not the layer's), OnMenuChar finds the
// item of a mnemonic ("&X") in an owner-drawn pop-up.
//
// The XP look is on (IsXPMenu) and enabled (IsEnable) from the start; a
// caller may switch either off. SetBackColor sets the face colour; -1
// returns to the default (COLOR_MENU of the system).
//
// A menu command may show the image of a toolbar button: the toolbars lend
// their images (SetMenuItemImage, a later image of the same command
// replacing the earlier one) and take them back by image list
// (RemoveImage) or all at once (RemoveAll); GetMenuItemImage answers the
// image of a command (menuxpimages.cpp).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "bapi.h"

class NXBLIBRY_API CMenuXP {
public:
    static void SetXPLookNFeel(HWND hWndOwner, HMENU hMenu, BOOL bXPLook = TRUE);
    static BOOL IsXPMenu() { return s_bXPMenu; }
    static void SetXPMenu(BOOL on) { s_bXPMenu = on; }
    static BOOL IsEnable() { return s_bEnable; }
    static void Enable(BOOL on) { s_bEnable = on; }
    // An item of hMenu that the layer draws (by position).
    static BOOL IsOwnerDrawn(HMENU hMenu);
    static BOOL OnMeasureItem(MEASUREITEMSTRUCT* pMIS);
    static BOOL OnDrawItem(DRAWITEMSTRUCT* pDIS);
    // MAKELRESULT(position, MNC_EXECUTE) for the item of the mnemonic, else 0
    // (MNC_IGNORE: the caller's default processing).
    static LRESULT OnMenuChar(UINT nChar, UINT nFlags, HMENU hMenu);
    static void SetBackColor(COLORREF cr);
    static COLORREF GetBackColor();
    // The text the layer keeps for an owner-drawn item (null for another).
    static const char* GetItemText(ULONG_PTR itemData);
    static void SetMenuItemImage(UINT nId, HIMAGELIST hImageList, int nImage);
    static void RemoveImage(HIMAGELIST hImageList);
    static void RemoveAll();
    // FALSE when the command shows no image.
    static BOOL GetMenuItemImage(UINT nId, HIMAGELIST* phImageList, int* pnImage);
    // The number of commands that show an image.
    static int GetImageCount();

private:
    static BOOL s_bXPMenu;
    static BOOL s_bEnable;
};
