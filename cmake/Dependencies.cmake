# Every third-party library, found once. Each layer's interface target lists what that layer wraps; the headers of a
# library stay inside the one folder that wraps it (GLM and fmt excepted).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)

pkg_check_modules(PV_ENGINE REQUIRED IMPORTED_TARGET
  sdl2 glesv2 egl freetype2 harfbuzz fontconfig spng libturbojpeg zlib libzip openal
  libavcodec libavformat libavutil libswscale libcurl openssl re2)
pkg_check_modules(PV_SERVER REQUIRED IMPORTED_TARGET cpp-httplib openssl)
pkg_check_modules(PV_PACK REQUIRED IMPORTED_TARGET yaml-cpp cairo librsvg-2.0)

add_library(prismvale_thirdparty_common INTERFACE)
target_link_libraries(prismvale_thirdparty_common INTERFACE fmt::fmt glm::glm Threads::Threads)
target_compile_definitions(prismvale_thirdparty_common INTERFACE GLM_FORCE_SILENT_WARNINGS FMT_DEPRECATED_OSTREAM)

add_library(prismvale_thirdparty_engine INTERFACE)
target_link_libraries(prismvale_thirdparty_engine INTERFACE
  prismvale_thirdparty_common PkgConfig::PV_ENGINE nlohmann_json::nlohmann_json)

# Command-line flags, for the programs' settings (app/, the server's and the packer's entry points).
add_library(prismvale_thirdparty_flags INTERFACE)
target_link_libraries(prismvale_thirdparty_flags INTERFACE CLI11::CLI11)

add_library(prismvale_thirdparty_server INTERFACE)
target_link_libraries(prismvale_thirdparty_server INTERFACE prismvale_thirdparty_common PkgConfig::PV_SERVER)

add_library(prismvale_thirdparty_pack INTERFACE)
target_link_libraries(prismvale_thirdparty_pack INTERFACE
  prismvale_thirdparty_common PkgConfig::PV_PACK nlohmann_json::nlohmann_json CLI11::CLI11)

if(PRISMVALE_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  include(GoogleTest)
endif()
