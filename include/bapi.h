// Import and export declarations of the DLLs of the tree.
//
// Every DLL is compiled with NAME_BUILD defined (cmake/VQ.cmake), so its
// own declarations export and every other module's import.
#pragma once

// Picks, for each DLL, whether its declarations carry the export or the import attribute, based on
// the build macro set on the compiler's command line. The choice is made separately for each DLL
// in every translation unit, so one header serves both the DLL and its users. Code that defines
// none of the build macros, such as an executable, sees imports throughout.
#define B_DLLEXPORT __declspec(dllexport)
// Data needs this attribute to be reached across a DLL boundary; for functions it only saves an
// indirect jump.
#define B_DLLIMPORT __declspec(dllimport)


#ifdef BRENORST_BUILD
// Only the macro's presence is tested, so BRENORST_BUILD=0 still selects export.
#  define BRENORST_API B_DLLEXPORT
#else
#  define BRENORST_API B_DLLIMPORT
#endif
#ifdef BRENORFG_BUILD
#  define BRENORFG_API B_DLLEXPORT
#else
#  define BRENORFG_API B_DLLIMPORT
#endif
#ifdef AFX_BUILD
#  define AFX_API B_DLLEXPORT
#else
#  define AFX_API B_DLLIMPORT
#endif
#ifdef AFXDAO_BUILD
#  define AFXDAO_API B_DLLEXPORT
#else
#  define AFXDAO_API B_DLLIMPORT
#endif
#ifdef NXBLIBRY_BUILD
#  define NXBLIBRY_API B_DLLEXPORT
#else
#  define NXBLIBRY_API B_DLLIMPORT
#endif
#ifdef NXBCOMMN_BUILD
#  define NXBCOMMN_API B_DLLEXPORT
#else
#  define NXBCOMMN_API B_DLLIMPORT
#endif
#ifdef NXBDRIVE_BUILD
#  define NXBDRIVE_API B_DLLEXPORT
#else
#  define NXBDRIVE_API B_DLLIMPORT
#endif
#ifdef NXBCNV_BUILD
#  define NXBCNV_API B_DLLEXPORT
#else
#  define NXBCNV_API B_DLLIMPORT
#endif
#ifdef NXBZLINK_BUILD
#  define NXBZLINK_API B_DLLEXPORT
#else
#  define NXBZLINK_API B_DLLIMPORT
#endif
#ifdef NXBMCTRL_BUILD
#  define NXBMCTRL_API B_DLLEXPORT
#else
#  define NXBMCTRL_API B_DLLIMPORT
#endif
#ifdef NXBOLE_BUILD
#  define NXBOLE_API B_DLLEXPORT
#else
#  define NXBOLE_API B_DLLIMPORT
#endif
#ifdef NXBCMDLB_BUILD
#  define NXBCMDLB_API B_DLLEXPORT
#else
#  define NXBCMDLB_API B_DLLIMPORT
#endif
#ifdef NXBGENRL_BUILD
#  define NXBGENRL_API B_DLLEXPORT
#else
#  define NXBGENRL_API B_DLLIMPORT
#endif
#ifdef NXZCOMMN_BUILD
#  define NXZCOMMN_API B_DLLEXPORT
#else
#  define NXZCOMMN_API B_DLLIMPORT
#endif
#ifdef NXZDRIVE_BUILD
#  define NXZDRIVE_API B_DLLEXPORT
#else
#  define NXZDRIVE_API B_DLLIMPORT
#endif
#ifdef NXCINIT_BUILD
#  define NXCINIT_API B_DLLEXPORT
#else
#  define NXCINIT_API B_DLLIMPORT
#endif
#ifdef NXCCMDLB_BUILD
#  define NXCCMDLB_API B_DLLEXPORT
#else
#  define NXCCMDLB_API B_DLLIMPORT
#endif
#ifdef NXCCOMMN_BUILD
#  define NXCCOMMN_API B_DLLEXPORT
#else
#  define NXCCOMMN_API B_DLLIMPORT
#endif
// The equipment library and its start-up library are each built twice
// (kind 5 and kind 6) from one source.
#if defined(NXACOMMN_BUILD) || defined(NXSCOMMN_BUILD)
#  define EQCOMMN_API B_DLLEXPORT
#else
// Users see the same import whichever twin they use; the import library they link decides which
// DLL supplies the symbols.
#  define EQCOMMN_API B_DLLIMPORT
#endif
#if defined(NXAINIT_BUILD) || defined(NXSINIT_BUILD)
// Tested apart from EQCOMMN_API: with only NXAINIT_BUILD defined, EQINIT_API exports while
// EQCOMMN_API still imports.
#  define EQINIT_API B_DLLEXPORT
#else
#  define EQINIT_API B_DLLIMPORT
#endif
#ifdef NXBHDLCV_BUILD
#  define NXBHDLCV_API B_DLLEXPORT
#else
#  define NXBHDLCV_API B_DLLIMPORT
#endif
