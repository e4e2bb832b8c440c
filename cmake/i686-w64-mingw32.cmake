# Cross toolchain: 32-bit Windows (i686) with mingw-w64, POSIX thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VQ_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${VQ_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VQ_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VQ_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VQ_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Sources are UTF-8; the program's narrow strings are code page 932. The
# run-time headers hold a few characters that code page 932 lacks (the micro
# sign of <chrono>), hence //TRANSLIT.
set(CMAKE_CXX_FLAGS_INIT "-finput-charset=UTF-8 -fexec-charset=CP932//TRANSLIT")
set(CMAKE_C_FLAGS_INIT   "-finput-charset=UTF-8 -fexec-charset=CP932//TRANSLIT")
set(CMAKE_RC_FLAGS_INIT  "-c 932")

# Test executables run under Wine through the environment of tools/testenv.sh.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
