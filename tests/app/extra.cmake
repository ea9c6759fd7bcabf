target_link_libraries(${name}_tests PRIVATE PkgConfig::SDL2)
add_dependencies(${name}_tests velloran_content)
