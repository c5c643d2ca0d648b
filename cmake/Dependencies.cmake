# Every outside library comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PROTOBUF REQUIRED IMPORTED_TARGET protobuf)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
find_package(OpenSSL REQUIRED)
find_program(PROTOC_EXECUTABLE protoc REQUIRED)
find_package(RapidJSON QUIET)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(JSMN_INCLUDE_DIR jsmn.h REQUIRED)

# tolua++ and LuaSocket are linked statically against LuaJIT only (never against liblua5.1).
find_library(TOLUAPP_LIB NAMES libtolua++5.1.a REQUIRED)
find_path(TOLUAPP_INCLUDE_DIR tolua++.h REQUIRED)
find_library(LUASOCKET_LIB NAMES liblua5.1-socket.a REQUIRED)
find_library(LUAMIME_LIB NAMES liblua5.1-mime.a REQUIRED)

add_library(tulsk_luajit INTERFACE)
target_link_libraries(tulsk_luajit INTERFACE PkgConfig::LUAJIT)

add_library(tulsk_tolua INTERFACE)
# LuaJIT's headers come first so tolua++.h's "lua.h" is LuaJIT's.
target_include_directories(tulsk_tolua INTERFACE ${LUAJIT_INCLUDE_DIRS} ${TOLUAPP_INCLUDE_DIR})
target_link_libraries(tulsk_tolua INTERFACE ${TOLUAPP_LIB} tulsk_luajit)

add_library(tulsk_luasocket INTERFACE)
target_link_libraries(tulsk_luasocket INTERFACE ${LUASOCKET_LIB} ${LUAMIME_LIB} tulsk_luajit)

add_library(tulsk_rapidjson INTERFACE)
target_include_directories(tulsk_rapidjson INTERFACE ${RAPIDJSON_INCLUDE_DIR})
add_library(tulsk_jsmn INTERFACE)
target_include_directories(tulsk_jsmn INTERFACE ${JSMN_INCLUDE_DIR})

if(TULSK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TULSK_BENCH)
  find_package(benchmark QUIET)
endif()
