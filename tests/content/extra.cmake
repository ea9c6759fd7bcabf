# The content checks decode the built PNG and WAV files with SDL, and need the content built first.
target_link_libraries(content_tests PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_EXTRAS)
add_dependencies(content_tests velloran_content)
# SDL_image, SDL_ttf and SDL_mixer bring -D_XOPEN_SOURCE and -D_DEFAULT_SOURCE, which the shared
# precompiled header was not built with; one file is cheaper to compile on its own than with a header
# of its own.
set_target_properties(content_tests PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
