# Faster builds. Qt's headers are the bulk of every file's compile time: each kind of target
# gets one small set of them, precompiled once in a shared header target and reused by every
# target of that kind (REUSE_FROM needs the same compile flags and definitions, so the shared
# target links what its users link). A target whose flags differ after all still compiles: the
# compiler then reads the headers' text (-Winvalid-pch says so). Libraries are unity builds too.
#
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns the headers off anywhere (and so shows a file that
# forgets an include of its own). With ccache, set its sloppiness to pch_defines,time_macros,
# include_file_mtime,include_file_ctime, or it compiles every file again.

set(QUORIX_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstdint> <functional> <memory> <mutex> <optional>
  <string> <string_view> <system_error> <thread> <utility> <vector>)
set(QUORIX_PCH_CORE ${QUORIX_PCH_STD}
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QString>
  <QStringList>)
set(QUORIX_PCH_WIDGETS ${QUORIX_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QIcon> <QLabel>
  <QLineEdit> <QMainWindow> <QMenu> <QMessageBox> <QPainter> <QPixmap> <QPushButton> <QStyle>
  <QTabWidget> <QTimer> <QVBoxLayout> <QWidget>)
set(QUORIX_PCH_TESTS <QProcess> <QRegularExpression> <QSignalSpy> <QTemporaryDir> <QTest>)
set(QUORIX_PCH_TEST ${QUORIX_PCH_CORE} ${QUORIX_PCH_TESTS})
set(QUORIX_PCH_TEST_WIDGETS ${QUORIX_PCH_WIDGETS} ${QUORIX_PCH_TESTS})

find_package(Threads REQUIRED)
set(QUORIX_PCH_LIBS_STD Threads::Threads)
set(QUORIX_PCH_LIBS_CORE Threads::Threads Qt6::Core)
set(QUORIX_PCH_LIBS_WIDGETS Threads::Threads Qt6::Widgets)
set(QUORIX_PCH_LIBS_TEST Threads::Threads Qt6::Test)
# The window's tests link what the window links: Qt Test reads which of these are there.
set(QUORIX_PCH_LIBS_TEST_WIDGETS Threads::Threads Qt6::Widgets Qt6::Svg Qt6::Network Qt6::Test)

# quorix_precompile_headers(STD|CORE|WIDGETS|TEST|TEST_WIDGETS <target>...)
# STD: no Qt at all; CORE: Qt Core (also for Qt-free code over the base layer, which brings Qt
# Core's flags); WIDGETS: Qt Widgets; TEST and TEST_WIDGETS: the same with Qt Test.
function(quorix_precompile_headers kind)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  if(NOT DEFINED QUORIX_PCH_LIBS_${kind})
    message(FATAL_ERROR "quorix_precompile_headers: unknown kind ${kind}")
  endif()
  foreach(library IN LISTS QUORIX_PCH_LIBS_${kind})
    if(NOT TARGET ${library})
      return()  # a build without Qt: the serial back end alone
    endif()
  endforeach()
  string(TOLOWER "pch-${kind}" shared)
  string(REPLACE "_" "-" shared "${shared}")
  if(kind MATCHES "^TEST")
    # Qt Test defines the test's own folders, so its users must share them: the tests' folder,
    # where nearly all tests are. Elsewhere a few tests would not pay for their own.
    if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL "${CMAKE_SOURCE_DIR}/tests")
      return()
    endif()
  endif()
  if(NOT TARGET ${shared})
    set(source ${CMAKE_BINARY_DIR}/pch/${shared}.cpp)
    file(CONFIGURE OUTPUT ${source}
      CONTENT "// Compiles the precompiled headers of ${shared} alone.\n")
    add_library(${shared} OBJECT ${source})
    target_link_libraries(${shared} PRIVATE ${QUORIX_PCH_LIBS_${kind}})
    set_target_properties(${shared} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    quorix_warnings(${shared})
    target_precompile_headers(${shared} PRIVATE ${QUORIX_PCH_${kind}})
  endif()
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${shared})
    # Moc's collected output is empty where a .cpp file includes its own: loading the headers
    # would cost more there than the file.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen)
        set(autogen ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
      endif()
      set_source_files_properties(${autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    # A library's files also compile a few to one unit (the package's build does it for all);
    # a test or program is mostly one file, where that gains nothing.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
      # Every file is an included one there: GCC's check for a header's class holding a type
      # of one file only then fires on the classes of each .cpp file.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endfunction()
