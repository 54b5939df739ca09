# Built-in false-colour palettes, and the palette images of the screens drawn from the same tables.
velquor_component(palette SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/palette.h
    ${CMAKE_CURRENT_LIST_DIR}/palette.cpp)

# Build-time tool: image/palette/<Name>.png bars, image/<Name>.png swatches and palettebars.qrc
# (listing both, paths relative to it) in ${VELQUOR_PALETTE_IMAGE_DIR}, for the ui resources to add.
set(VELQUOR_PALETTE_IMAGE_DIR ${CMAKE_BINARY_DIR}/generated/palettebars CACHE INTERNAL "")
add_executable(palettebars ${CMAKE_CURRENT_LIST_DIR}/palettebars.cpp)
target_link_libraries(palettebars PRIVATE vq_palette)
set(_palette_names WhiteHot BlackHot Ironbow RedHot Rainbow Jungle Aurora City Night Sepia Lava Medical
    GloryHot BlueCold)
set(_palette_outputs ${VELQUOR_PALETTE_IMAGE_DIR}/palettebars.qrc)
foreach(_n ${_palette_names})
    list(APPEND _palette_outputs ${VELQUOR_PALETTE_IMAGE_DIR}/image/palette/${_n}.png
        ${VELQUOR_PALETTE_IMAGE_DIR}/image/${_n}.png)
endforeach()
add_custom_command(OUTPUT ${_palette_outputs}
    COMMAND palettebars ${VELQUOR_PALETTE_IMAGE_DIR}
    DEPENDS palettebars
    COMMENT "Drawing palette images")
add_custom_target(palette_images ALL DEPENDS ${_palette_outputs})

if(VELQUOR_BUILD_TESTS)
    velquor_test(palette_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/palette_test.cpp LIBS vq_palette)
endif()

set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/palette.cpp PROPERTIES COMPILE_OPTIONS -O3)
