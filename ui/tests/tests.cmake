# The main window with its screens, under a real display (xvfb in the test script).
velquor_test(mainwindow_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            $<TARGET_OBJECTS:vq_ui_resources> $<TARGET_OBJECTS:vq_palette_images>
    LIBS vq_window vq_datatype vq_uiinteration vq_view3d vq_playback vq_reports vq_download GTest::gtest Qt5::Test Qt5::Widgets)
# The same on Qt Quick's software scene graph, the one machines without a GPU get.
add_test(NAME mainwindow_software_test COMMAND mainwindow_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
velquor_timeout(_limit 120)
set_tests_properties(mainwindow_software_test PROPERTIES LABELS "gui" TIMEOUT ${_limit} ENVIRONMENT "QT_QUICK_BACKEND=software")

# The styled widgets under Qt Quick Test, loading the screens from the resources. The runner reads
# copies of the test files made when the test is built: a run pairs them with the screens built
# into the same binary, never with sources newer than the build (a rebase not yet rebuilt).
file(GLOB _widgets_qml CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/qml/*.qml)
set(_widgets_qml_dir ${CMAKE_BINARY_DIR}/widgets_test_qml)
set(_widgets_qml_copies)
foreach(_f ${_widgets_qml})
    get_filename_component(_n ${_f} NAME)
    add_custom_command(OUTPUT ${_widgets_qml_dir}/${_n}
        COMMAND ${CMAKE_COMMAND} -E copy ${_f} ${_widgets_qml_dir}/${_n}
        DEPENDS ${_f}
        VERBATIM)
    list(APPEND _widgets_qml_copies ${_widgets_qml_dir}/${_n})
endforeach()
velquor_test(widgets_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets_test.cpp $<TARGET_OBJECTS:vq_ui_resources> ${_widgets_qml_copies}
    LIBS vq_reports vq_download Qt5::QuickTest
    ARGS -input ${_widgets_qml_dir})

# The live view, left panel and measurement panel with the real measurement items and a
# settable stand-in for the camera side.
velquor_test(screens_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            ${CMAKE_CURRENT_LIST_DIR}/screenharness.h $<TARGET_OBJECTS:vq_ui_resources>
            $<TARGET_OBJECTS:vq_palette_images>
    LIBS vq_window vq_temperature vq_datatype vq_uiinteration vq_view3d vq_playback vq_reports vq_download GTest::gtest Qt5::Test Qt5::Widgets)
# What the screens draw themselves (check marks, the busy ring) on the software scene graph too.
add_test(NAME screens_software_test
    COMMAND screens_test --gtest_filter=ScreensTest.LanguageMenuShowsTheCheckMarkOfTheCurrentLanguage:ScreensTest.BusyIndicatorShowsItsWholeRing
    WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
velquor_timeout(_limit 120)
set_tests_properties(screens_software_test PROPERTIES LABELS "gui" TIMEOUT ${_limit} ENVIRONMENT "QT_QUICK_BACKEND=software")

# Under a sanitizer the program keeps about two cores busy (its window drawn by llvmpipe, the
# camera, the recorder's encoder): ctest counts them, so parallel runs do not starve each other's
# windows into missing their waits.
if(VELQUOR_SANITIZE)
    set(_program_test_processors 2)
else()
    set(_program_test_processors 1)
endif()

# The program end to end on the simulated bus: its own start-up, its own window, its own bus
# served on a socket of the test's own. velquor_program_test(<name> SIM <preset or file>
# TIMEOUT <s> [LABELS ...] [ENV ...]) builds <name>.cpp with the program's sources and components.
get_property(_live_components GLOBAL PROPERTY VELQUOR_COMPONENTS)
get_property(_live_sources GLOBAL PROPERTY VELQUOR_APP_SOURCES)
# The program's start-up, built once for all of them.
add_library(vq_program_test_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp)
target_link_libraries(vq_program_test_main PRIVATE ${_live_components})
function(velquor_program_test name)
    cmake_parse_arguments(A "OWN_DISPLAY" "SIM;TIMEOUT" "LABELS;ENV" ${ARGN})
    string(REGEX REPLACE "_test$" "" _short ${name})
    set(_own)
    if(A_OWN_DISPLAY)
        set(_own OWN_DISPLAY)
    endif()
    velquor_test(${name} NO_GTEST_MAIN GUI SIM ${_own} LABELS gui sim ${A_LABELS} TIMEOUT ${A_TIMEOUT}
        SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.cpp $<TARGET_OBJECTS:vq_program_test_main>
                ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/programtest.h ${PROJECT_SOURCE_DIR}/tests/support/opened_urls.h
                ${_live_sources}
        LIBS velquor_common GTest::gtest Qt5::Test
        ENV ${A_ENV} VELQUOR_SIM=${A_SIM}
            VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/${_short}_sim.sock
            HOME=${CMAKE_BINARY_DIR}/test-home/${_short})
    set_tests_properties(${name} PROPERTIES PROCESSORS ${_program_test_processors})
    target_link_libraries(${name} PRIVATE ${_live_components})
    # Loaded at run time by the program or driven from the test.
    foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor qb417_basic_wvcam
            qb417_asic_wvcam qb417_asic_wvorder velquor-pnputil velquor-runas velquor_drivers_folder)
        if(TARGET ${_t})
            add_dependencies(${name} ${_t})
        endif()
    endforeach()
endfunction()

set(_live_scene ${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json)

# A simulated W6: start, draw, palette, turn, unplug.
velquor_program_test(live_e2e_test SIM ${_live_scene} TIMEOUT 180)
# The program chooses its scene graph by the renderer (software on llvmpipe); both are run.
velquor_timeout(_limit 180)
foreach(_backend software opengl)
    add_test(NAME live_e2e_${_backend}_test COMMAND live_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    set_tests_properties(live_e2e_${_backend}_test PROPERTIES LABELS "gui;sim" TIMEOUT ${_limit}
        PROCESSORS ${_program_test_processors} ENVIRONMENT
        "VELQUOR_SCENEGRAPH=${_backend};LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim;VELQUOR_SIM=${_live_scene};VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/live_e2e_${_backend}_sim.sock;HOME=${CMAKE_BINARY_DIR}/test-home/live_e2e_${_backend}")
endforeach()

# Every model: the driver page through the real driver tool, which mirrors the program's bus.
velquor_program_test(driver_e2e_test SIM all TIMEOUT 180)

# Recording what the live view shows, and a recording program killed mid-way.
velquor_program_test(capture_e2e_test SIM ${_live_scene} TIMEOUT 240)

# The 3-D view in the program on the simulated bus, on both scene graphs.
velquor_program_test(view3d_e2e_test SIM ${_live_scene} TIMEOUT 180 ENV VELQUOR_SCENEGRAPH=opengl)
add_test(NAME view3d_e2e_software_test COMMAND view3d_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
velquor_timeout(_limit 180)
set_tests_properties(view3d_e2e_software_test PROPERTIES LABELS "gui;sim" TIMEOUT ${_limit}
    PROCESSORS ${_program_test_processors} ENVIRONMENT
    "VELQUOR_SCENEGRAPH=software;LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim;VELQUOR_SIM=${_live_scene};VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/view3d_e2e_software_sim.sock;HOME=${CMAKE_BINARY_DIR}/test-home/view3d_e2e_software")

# Photos saved, read back and reopened, and the gain switching itself, on a simulated W6.
velquor_program_test(photo_e2e_test SIM w6 TIMEOUT 300 LABELS slow)

# The tool bar and the sub-menu strip by their accessible names: recording, save and save as of an
# opened photo, the report mode, the strip's tools on the live picture and a W8's image modes.
# The generic desktop theme offers no native file dialog: the test answers Qt's own.
velquor_program_test(toolbar_e2e_test SIM ${_live_scene} TIMEOUT 300 LABELS slow
    ENV QT_QPA_PLATFORMTHEME=generic)

# Unplugging a streaming W6 and W8: no invented readings, nothing offered on a vanished camera.
velquor_program_test(unplug_e2e_test SIM w6 TIMEOUT 240)

# A streaming W6 and W8 that go silent: reported lost, the recording ended, streaming again once
# their frames come back.
velquor_program_test(stall_e2e_test SIM w6 TIMEOUT 240)

# The album and the video player: recorded files listed, played, renamed, deleted and opened; a
# failed open and the folder dialogs. The generic desktop theme offers no native file dialog: the
# test answers Qt's own. It moves the real pointer, so it has a display of its own.
velquor_program_test(album_e2e_test SIM ${_live_scene} TIMEOUT 300 OWN_DISPLAY ENV QT_QPA_PLATFORMTHEME=generic)

# Qt's own file and folder dialogs of the album, the tool bar and the report: where they start,
# what they take, the question before replacing a photo, refused names, their language. The generic
# desktop theme offers no native file dialog: the test answers Qt's own.
velquor_program_test(dialogs_e2e_test SIM ${_live_scene} TIMEOUT 400 ENV QT_QPA_PLATFORMTHEME=generic)

# The report of an opened photo exported to PDF, on the simulated bus.
# The generic desktop theme offers no native file dialog: the test answers Qt's own.
velquor_program_test(report_e2e_test SIM w6 TIMEOUT 480 LABELS slow ENV QT_QPA_PLATFORMTHEME=generic)

# Every language through the language menu on a simulated W8, walking the screens for English
# and clipped texts; the menus' width, accent colour and fonts.
velquor_program_test(language_e2e_test SIM w8 TIMEOUT 600)

# The device box's update page against a local update service and file server (python, plain and
# self-signed HTTPS) on a simulated W6: configuration file and firmware written, refusals.
velquor_program_test(update_e2e_test SIM w6 TIMEOUT 300)
if(TARGET velquor_sim)
    target_link_libraries(update_e2e_test PRIVATE velquor_sim)
endif()

# The isotherm band on a simulated W6's still gradient: its control inside the centre at every
# window size, and the pixels it colours against each pixel's temperature.
velquor_program_test(isotherm_e2e_test SIM ${_live_scene} TIMEOUT 300)
# The same on a W8, whose band the fusion renderer applies.
add_test(NAME isotherm_e2e_w8_test COMMAND isotherm_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
velquor_timeout(_limit 300)
# Once with each of the renderer's paths forced: its CPU path (the one it picks on llvmpipe) and its
# OpenGL path.
foreach(_path cpu opengl)
    set(_name isotherm_e2e_w8_test)
    if(_path STREQUAL "opengl")
        set(_name isotherm_e2e_w8_opengl_test)
        add_test(NAME ${_name} COMMAND isotherm_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    endif()
    set_tests_properties(${_name} PROPERTIES LABELS "gui;sim" TIMEOUT ${_limit}
        PROCESSORS ${_program_test_processors} ENVIRONMENT
        "LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim;VELQUOR_SIM=w8;WVBLEND_FUSION=${_path};VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/${_name}_sim.sock;HOME=${CMAKE_BINARY_DIR}/test-home/${_name}")
endforeach()

# A simulated W8's photo captured and reopened: its report page and PDF layout, and the photo
# reader's temperatures against the program's own.
velquor_program_test(savedphoto_e2e_test SIM w8 TIMEOUT 300)

# Not a test: the fault sweep and the long streaming run that tools/fault-check runs to measure the
# program's recovery, memory, threads and descriptors on the simulated bus.
add_executable(velquor-faultcheck ${CMAKE_CURRENT_LIST_DIR}/faultcheck.cpp $<TARGET_OBJECTS:vq_program_test_main>
    ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${PROJECT_SOURCE_DIR}/tests/support/opened_urls.h ${_live_sources})
set_target_properties(velquor-faultcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELQUOR_TEST_DIR})
target_link_libraries(velquor-faultcheck PRIVATE velquor_common GTest::gtest Qt5::Test ${_live_components})
target_include_directories(velquor-faultcheck PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(velquor-faultcheck PRIVATE
    VELQUOR_RUNTIME_DIR="${VELQUOR_RUNTIME_DIR}"
    VELQUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELQUOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
foreach(_t velquor-simctl velquor_sim libwvcam libwvorder libwvsensor libwvhalo)
    if(TARGET ${_t})
        add_dependencies(velquor-faultcheck ${_t})
    endif()
endforeach()

# What comes from outside in a bad state on a simulated W8: a camera left in its update mode,
# damaged calibration caches, cut-off videos in the album and damaged settings files.
velquor_program_test(outside_e2e_test SIM w8 TIMEOUT 600)
