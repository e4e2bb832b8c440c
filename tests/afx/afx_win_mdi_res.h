// Resource ids of the MDI program test.
#pragma once
// Numbers that tie the test's message maps, dialog exchange and frame loading to resources with
// equal values; change both sides together.
#define IDR_MAINFRAME 128
#define IDR_DRAWTYPE 129
#define IDD_NAME 200
#define IDC_NAME 1001
#define IDC_FLAG 1002
#define IDC_COUNT 1003
#define ID_CMD_ALL 33001
#define ID_CMD_DOC 33002
#define ID_CMD_CHILD 33003
#define ID_CMD_APP 33004
#define ID_CMD_MAIN 33005
#define ID_CMD_DISABLED 33006
#define ID_CMD_DIALOG 33007
#define ID_CMD_NOHANDLER 33008
#define ID_CMD_ESCAPE 32768
