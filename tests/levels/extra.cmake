# The level tests run the generator and verifier in-process.
target_link_libraries(${name}_tests PRIVATE velloran_levels_core)
