# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads) and the static Qt in
# PLUMBO_QT_WINDOWS (default /opt/qt5-mingw64-static).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT PLUMBO_QT_WINDOWS)
    set(PLUMBO_QT_WINDOWS /opt/qt5-mingw64-static)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PLUMBO_QT_WINDOWS})
set(CMAKE_PREFIX_PATH ${PLUMBO_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
