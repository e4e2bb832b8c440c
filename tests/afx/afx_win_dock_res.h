// Resource ids of the docking test.
#pragma once
#define IDD_DOCKBAR 300
#define IDD_PAGE1 301
#define IDD_PAGE2 302
#define IDC_BARBUTTON 3001
#define IDC_PAGEEDIT 3002
#define ID_BAR_COMMAND 33100
