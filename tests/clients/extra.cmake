# A local HTTP server plays the remote-config server and the collectors (tests only).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${name}_tests PRIVATE PkgConfig::HTTPLIB)
