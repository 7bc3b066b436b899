# Every outside library, found once for the whole tree (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Multimedia)
find_package(ZXing REQUIRED)
# cpp-httplib: Debian ships it as a compiled library whose header must see the same build flags
# (they change the layout of its request type), so take both from its pkg-config file.
pkg_check_modules(HTTPLIB IMPORTED_TARGET REQUIRED cpp-httplib)
add_library(vavo_httplib INTERFACE)
target_link_libraries(vavo_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
pkg_check_modules(LAME IMPORTED_TARGET REQUIRED lame)
pkg_check_modules(AMRNB IMPORTED_TARGET REQUIRED opencore-amrnb)
pkg_check_modules(MPG123 IMPORTED_TARGET REQUIRED libmpg123)
# Films: reading, remuxing and re-encoding them to MP4.
pkg_check_modules(FFMPEG IMPORTED_TARGET REQUIRED libavformat libavcodec libavutil libswscale libswresample)
# The messaging kit's XMPP client library.
pkg_check_modules(STROPHE IMPORTED_TARGET REQUIRED libstrophe)
pkg_check_modules(GUMBO IMPORTED_TARGET REQUIRED gumbo)
# HTML/CSS layout of web pages; it parses with the same libgumbo.
find_package(litehtml REQUIRED)
# Debian's shared target leaves out what its headers need: they must see the UTF-8 build.
set_property(TARGET litehtml APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LITEHTML_UTF8)
if(VAVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VAVO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# libphonenumber ships neither a CMake package nor a pkg-config file; its number type is a
# protobuf message whose inline accessors call into libprotobuf.
find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
find_library(PHONENUMBER_PROTOBUF_LIBRARY protobuf REQUIRED)
add_library(vavo_phonenumber INTERFACE)
target_include_directories(vavo_phonenumber SYSTEM INTERFACE ${PHONENUMBER_INCLUDE_DIR})
target_link_libraries(vavo_phonenumber INTERFACE ${PHONENUMBER_LIBRARY} ${PHONENUMBER_PROTOBUF_LIBRARY})
