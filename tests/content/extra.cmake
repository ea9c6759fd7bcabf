# The content checks decode the built PNG and WAV files with SDL, and need the content built first.
target_link_libraries(content_tests PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_EXTRAS)
add_dependencies(content_tests velloran_content)
