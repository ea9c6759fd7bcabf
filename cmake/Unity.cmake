# Unity builds: each target compiles its sources in batches of a few files, so the heavy headers'
# inline code is parsed and generated once per batch instead of once per file. Batches stay small
# enough that touching one file rebuilds seconds of work, not minutes.
#
# A file joins a batch with its neighbours, so two helpers with the same name in anonymous
# namespaces (or file-level statics, usings and macros) of one target clash. Give them distinct
# names or share them from a header; a file that really cannot join a batch gets
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# with a comment saying why. -DVELLORAN_UNITY_BATCH_SIZE=0 puts each target into one batch, which
# shows every clash at once; -DVELLORAN_UNITY=OFF compiles file by file (to check includes).
option(VELLORAN_UNITY "Compile sources in batches (unity build)" ON)
set(VELLORAN_UNITY_BATCH_SIZE "" CACHE STRING "Batch size for every target (empty: each target's own)")

# GCC warns about anonymous-namespace types used by types outside the main file; in a batch every
# source is an included file, so each fixture and coroutine frame would warn. The file-by-file
# build (-DVELLORAN_UNITY=OFF) still reports the real cases, in headers.
if(VELLORAN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

function(velloran_unity target batch_size)
  if(NOT VELLORAN_UNITY)
    return()
  endif()
  if(NOT VELLORAN_UNITY_BATCH_SIZE STREQUAL "")
    set(batch_size ${VELLORAN_UNITY_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
endfunction()
