# The screens, images, fonts and translations, in the program's resources (embedded bundles).
#
# The build runs lrelease only; the catalogue sources are rewritten solely by the explicit
# `velquor_lupdate` target, so no build or clean ever touches them.

set(_ui_src ${PROJECT_SOURCE_DIR})
set(_ui_gen ${CMAKE_BINARY_DIR}/ui_resources)

file(GLOB_RECURSE _ui_qml CONFIGURE_DEPENDS ${_ui_src}/ui/*.qml ${_ui_src}/ui/*.js)
list(FILTER _ui_qml EXCLUDE REGEX "/ui/tests/")
file(GLOB _ui_images CONFIGURE_DEPENDS ${_ui_src}/image/*.svg ${_ui_src}/image/*.png)
file(GLOB _ui_fonts CONFIGURE_DEPENDS ${_ui_src}/font/*.ttf ${_ui_src}/font/*.otf)
file(GLOB _ui_ts CONFIGURE_DEPENDS ${_ui_src}/translation/*.ts)

# One resource file listing the sources in place, keyed by their path below the project root
# ("qrc:/ui/main.qml", "qrc:/image/close.svg", ...).
set(_ui_qrc_text "<RCC>\n  <qresource prefix=\"/\">\n")
foreach(_f ${_ui_qml} ${_ui_images} ${_ui_fonts})
    file(RELATIVE_PATH _rel ${_ui_src} ${_f})
    string(APPEND _ui_qrc_text "    <file alias=\"${_rel}\">${_f}</file>\n")
endforeach()
string(APPEND _ui_qrc_text "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_ui_gen}/velquor_ui.qrc CONTENT "${_ui_qrc_text}" @ONLY)

# Compiled catalogues, built from the .ts sources.
set(_ui_qm)
set(_ui_qm_qrc_text "<RCC>\n  <qresource prefix=\"/translation\">\n")
foreach(_ts ${_ui_ts})
    get_filename_component(_base ${_ts} NAME_WE)
    set(_qm ${_ui_gen}/${_base}.qm)
    add_custom_command(OUTPUT ${_qm}
        COMMAND Qt5::lrelease -silent ${_ts} -qm ${_qm}
        DEPENDS ${_ts}
        COMMENT "lrelease ${_base}"
        VERBATIM)
    list(APPEND _ui_qm ${_qm})
    string(APPEND _ui_qm_qrc_text "    <file alias=\"${_base}.qm\">${_qm}</file>\n")
endforeach()
string(APPEND _ui_qm_qrc_text "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_ui_gen}/velquor_translations.qrc CONTENT "${_ui_qm_qrc_text}" @ONLY)

velquor_embedded_resource(velquor_ui ${_ui_gen}/velquor_ui.qrc _ui_resource
    DEPENDS ${_ui_qml} ${_ui_images} ${_ui_fonts})
velquor_embedded_resource(velquor_translations ${_ui_gen}/velquor_translations.qrc _ui_qm_resource
    DEPENDS ${_ui_qm})

# Object files, not a static library: the resources register themselves from static
# initialisers, which a linker would drop from an unreferenced archive member.
add_library(vq_ui_resources OBJECT ${_ui_resource} ${_ui_qm_resource})
set_target_properties(vq_ui_resources PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(vq_ui_resources PRIVATE Qt5::Core)
set_property(GLOBAL APPEND PROPERTY VELQUOR_APP_SOURCES $<TARGET_OBJECTS:vq_ui_resources>)

# Developers run this after changing user-visible texts; it refreshes every catalogue source.
add_custom_target(velquor_lupdate
    COMMAND Qt5::lupdate -locations none -no-obsolete -extensions qml,js,cpp,h
            ${_ui_src}/ui ${_ui_src}/app -ts ${_ui_ts}
    WORKING_DIRECTORY ${_ui_src}
    COMMENT "Refreshing the translation sources"
    VERBATIM)

if(VELQUOR_BUILD_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/tests/tests.cmake)

    # The catalogue sources against the program's texts and the per-language tables, and the
    # fonts against every translation. Strict: a new text must come with its translations (run
    # velquor_lupdate, add it to every translation/<code>.tsv, fill_catalogue.py --update).
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(_catalogue_check_mode "--strict")
    add_test(NAME catalogue_check
        COMMAND Python3::Interpreter ${_ui_src}/translation/check_catalogues.py ${_catalogue_check_mode}
                --lupdate $<TARGET_FILE:Qt5::lupdate> ${_ui_src})
    add_test(NAME glyph_check COMMAND Python3::Interpreter ${_ui_src}/translation/check_glyphs.py ${_ui_src})
    set_tests_properties(catalogue_check glyph_check PROPERTIES LABELS "unit" TIMEOUT 120)
endif()
