# Every outside package the suite builds against. The top-level project and scripts/setup's
# check both include this file, so the package list and the build cannot drift apart.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport SerialPort Charts Test)
find_package(PostgreSQL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# Where the keyboard is as a program starts (Qt links it already); the tests wait on it for the
# window manager of their own X display.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# zint draws the PDF417 symbol of a barcode label; it ships no CMake or pkg-config file.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
if(NOT TARGET Zint::Zint)
  add_library(Zint::Zint UNKNOWN IMPORTED)
  set_target_properties(Zint::Zint PROPERTIES IMPORTED_LOCATION "${ZINT_LIBRARY}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${ZINT_INCLUDE_DIR}")
endif()
# Tests only: reads a printed barcode symbol back. Not needed to build the programs; without it
# the label tests that read their symbols back fail, saying what is missing.
find_package(ZXing QUIET)
