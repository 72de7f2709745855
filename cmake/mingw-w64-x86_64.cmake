# Debian 12 -> Windows x86_64 with the posix-thread MinGW-w64 compilers (the
# thread model Qt for MinGW is built with). Qt for MinGW is found under
# HOMEWORK_QT_MINGW, its build tools (moc, rcc, uic) in Debian's own Qt of the
# same version; built programs (tests, the structure-picture step) run under
# Wine through cmake/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(HOMEWORK_QT_MINGW /opt/homework/qt6-mingw-6.4.2 CACHE PATH "Qt for MinGW-w64")
set(QT_HOST_PATH /usr CACHE PATH "Debian's Qt, for the build tools")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Debian's Qt CMake packages")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${HOMEWORK_QT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_PREFIX_PATH ${HOMEWORK_QT_MINGW})

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env HOMEWORK_QT_MINGW=${HOMEWORK_QT_MINGW}
    ${CMAKE_CURRENT_LIST_DIR}/wine-run)

