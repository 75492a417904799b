# Cross build of the tool for 64-bit Windows against the Qt that scripts/windows-qt builds: the
# compiler settings that Qt was built with, and that Qt found before the MinGW-w64 libraries.
# QUORIX_WINDOWS_QT (a cache variable, else the environment's) is the folder Qt is installed in.
include(${CMAKE_CURRENT_LIST_DIR}/qt-mingw-w64-x86_64.cmake)

if(NOT QUORIX_WINDOWS_QT)
  set(QUORIX_WINDOWS_QT "$ENV{QUORIX_WINDOWS_QT}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIX_WINDOWS_QT)
if(NOT EXISTS "${QUORIX_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "QUORIX_WINDOWS_QT=\"${QUORIX_WINDOWS_QT}\" holds no Qt for Windows: "
    "scripts/windows builds it once and sets it")
endif()
# Qt's own cross toolchain does the same: its folder as a root, its lib/cmake as a prefix.
list(PREPEND CMAKE_FIND_ROOT_PATH "${QUORIX_WINDOWS_QT}")
list(PREPEND CMAKE_PREFIX_PATH "${QUORIX_WINDOWS_QT}/lib/cmake")
