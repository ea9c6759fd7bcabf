# Content built from sources in assets/: art rasterised with rsvg-convert, sounds synthesised
# with sox. Everything lands in ${VELLORAN_CONTENT_DIR}; the game reads it from there.
set(VELLORAN_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
