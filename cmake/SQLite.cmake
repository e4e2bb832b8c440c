# SQLite, the embedded database under the DAO stand-in (platform/AFXDAO),
# cross-compiled from its amalgamation into sqlite3.dll. The amalgamation
# is not part of the tree: tools/fetch-sqlite.sh fetches the pinned,
# checked sources (tools/setup.sh runs it; configuring runs it when they
# are missing).
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-sqlite.sh
                OUTPUT_VARIABLE VQ_SQLITE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${VQ_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "The SQLite sources could not be fetched (tools/fetch-sqlite.sh).")
endif()
set(VQ_SQLITE_DIR ${VQ_SQLITE_DIR} CACHE INTERNAL "folder of sqlite3.c and sqlite3.h")

add_library(sqlite3 SHARED ${VQ_SQLITE_DIR}/sqlite3.c)
set_target_properties(sqlite3 PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
target_include_directories(sqlite3 PUBLIC ${VQ_SQLITE_DIR})
# Plain ASCII C: no code-page conversion of its texts, no warnings of ours.
target_compile_options(sqlite3 PRIVATE -w -fexec-charset=UTF-8)
target_compile_definitions(sqlite3 PRIVATE
  "SQLITE_API=__declspec(dllexport)"
  SQLITE_THREADSAFE=1 SQLITE_DQS=0 SQLITE_DEFAULT_FOREIGN_KEYS=0
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_DEPRECATED SQLITE_DEFAULT_MEMSTATUS=0)
