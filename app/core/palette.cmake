# Built-in false-colour palettes, and the palette images of the screens drawn from the same tables.
velquor_component(palette SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/palette.h
    ${CMAKE_CURRENT_LIST_DIR}/palette.cpp)

# Build-time tool: image/palette/<Name>.png bars (hottest colour at the top), image/<Name>.png
# swatches and palettebars.qrc listing both, in ${VELQUOR_PALETTE_IMAGE_DIR}.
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

# Compiled into the program as "qrc:/image/palette/<Name>.png" and "qrc:/image/<Name>.png".
add_custom_command(OUTPUT ${VELQUOR_PALETTE_IMAGE_DIR}/qrc_palettebars.cpp
    COMMAND Qt5::rcc --name palettebars ${VELQUOR_PALETTE_IMAGE_DIR}/palettebars.qrc
            -o ${VELQUOR_PALETTE_IMAGE_DIR}/qrc_palettebars.cpp
    DEPENDS ${_palette_outputs}
    COMMENT "rcc palettebars"
    VERBATIM)
# Object files, so the resources' static registration is never dropped by the linker.
add_library(vq_palette_images OBJECT ${VELQUOR_PALETTE_IMAGE_DIR}/qrc_palettebars.cpp)
set_target_properties(vq_palette_images PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(vq_palette_images PRIVATE Qt5::Core)
set_property(GLOBAL APPEND PROPERTY VELQUOR_APP_SOURCES $<TARGET_OBJECTS:vq_palette_images>)

if(VELQUOR_BUILD_TESTS)
    velquor_test(palette_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/palette_test.cpp
        $<TARGET_OBJECTS:vq_palette_images> LIBS vq_palette)
endif()

set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/palette.cpp PROPERTIES COMPILE_OPTIONS -O3)
