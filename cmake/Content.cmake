# Content built from sources in assets/: art rasterised with rsvg-convert, sounds synthesised
# with sox. Everything lands in ${VELLORAN_CONTENT_DIR}; the game reads it from there.
set(VELLORAN_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

# Templated art is expanded here at configure time, then rasterised like hand-written SVGs.
set(VELLORAN_CONTENT_GEN_DIR ${CMAKE_BINARY_DIR}/content_src)

find_program(VELLORAN_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VELLORAN_SOX sox REQUIRED)

# The helpers below add custom commands, so they must be called from assets/CMakeLists.txt, the
# directory that owns the velloran_content target. Every output is collected in the directory
# property VELLORAN_CONTENT_OUTPUTS.

# Rasterise one SVG to ${VELLORAN_CONTENT_DIR}/art/<name>.png at the size the SVG declares.
function(velloran_art svg name)
  set(png ${VELLORAN_CONTENT_DIR}/art/${name}.png)
  get_filename_component(dir ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${VELLORAN_RSVG_CONVERT} --output ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Art ${name}"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY VELLORAN_CONTENT_OUTPUTS ${png})
endfunction()

# Every *.svg below <root>, named by its path under <root> without the extension.
function(velloran_art_tree root)
  file(GLOB_RECURSE svgs CONFIGURE_DEPENDS ${root}/*.svg)
  foreach(svg ${svgs})
    file(RELATIVE_PATH rel ${root} ${svg})
    string(REGEX REPLACE "\\.svg$" "" name ${rel})
    velloran_art(${svg} ${name})
  endforeach()
endfunction()

# Write <path> only when its content changes, so ninja rebuilds only what really changed.
function(velloran_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# Read <file> and replace its @VAR@ placeholders with the caller's variables; result in <out_var>.
# The file becomes a configure dependency, so editing it re-expands everything made from it.
macro(velloran_expand out_var file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} _velloran_text)
  string(CONFIGURE "${_velloran_text}" ${out_var} @ONLY)
endmacro()

# Expand <template> with the caller's variables into an SVG and rasterise it as <name>.
macro(velloran_art_template template name)
  velloran_expand(_velloran_svg ${template})
  velloran_write_if_changed(${VELLORAN_CONTENT_GEN_DIR}/art/${name}.svg "${_velloran_svg}")
  velloran_art(${VELLORAN_CONTENT_GEN_DIR}/art/${name}.svg ${name})
endmacro()

# Synthesise one sound recipe (see assets/sound/README.md) to ${VELLORAN_CONTENT_DIR}/sound/<name>.wav,
# <name> being the recipe's file name without its extension.
function(velloran_sound recipe synth_script)
  get_filename_component(name ${recipe} NAME_WE)
  set(wav ${VELLORAN_CONTENT_DIR}/sound/${name}.wav)
  add_custom_command(
    OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -DSOX=${VELLORAN_SOX} -DRECIPE=${recipe} -DOUT=${wav}
            -DWORK=${VELLORAN_CONTENT_GEN_DIR}/sound/${name} -P ${synth_script}
    DEPENDS ${recipe} ${synth_script}
    COMMENT "Sound ${name}"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY VELLORAN_CONTENT_OUTPUTS ${wav})
endfunction()
