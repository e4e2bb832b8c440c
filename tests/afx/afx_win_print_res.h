/* Resource ids shared by the print dialog's template and its test. */
#define IDD_PRINTTEST 300
#define IDC_MINE      2000
