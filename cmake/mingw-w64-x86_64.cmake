# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads: std::thread and
# std::mutex need them). Used for Qt's own build and for Zorkan's; ctest runs the executables under
# Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORKAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORKAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORKAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORKAN_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages come from the MinGW tree (and from prefixes added to
# CMAKE_FIND_ROOT_PATH or CMAKE_PREFIX_PATH by the caller); programs run here come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZORKAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ZORKAN_WINE NAMES wine64 wine)
  if(ZORKAN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORKAN_WINE})
  endif()
endif()
