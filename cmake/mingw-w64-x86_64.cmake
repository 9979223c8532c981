# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# The posix thread model gives the standard library its threads and mutexes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Linked statically, the programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests are listed and run under wine, through run_under_wine.py beside this file,
# which starts a program again when wine did not start it (it says how that shows).
find_program(TEXCHANGE_WINE wine)
find_program(TEXCHANGE_PYTHON python3)
if(TEXCHANGE_WINE AND TEXCHANGE_PYTHON)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${TEXCHANGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.py ${TEXCHANGE_WINE})
elseif(TEXCHANGE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TEXCHANGE_WINE})
endif()
