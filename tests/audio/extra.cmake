target_link_libraries(audio_tests PRIVATE PkgConfig::SDL2)
