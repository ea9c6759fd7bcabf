# A local HTTP server plays the remote-config server and the collectors (tests only).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${name}_tests PRIVATE PkgConfig::HTTPLIB)
# An empty file named like libcurl: a test puts it first on LD_LIBRARY_PATH to play a machine
# without libcurl.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/broken-libcurl/libcurl.so.4 "")
target_compile_definitions(${name}_tests PRIVATE VELLORAN_BROKEN_LIBCURL_DIR="${CMAKE_CURRENT_BINARY_DIR}/broken-libcurl")
