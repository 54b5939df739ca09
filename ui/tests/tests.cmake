# The main window with its screens, under a real display (xvfb in the test script).
velquor_test(mainwindow_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            $<TARGET_OBJECTS:vq_ui_resources> $<TARGET_OBJECTS:vq_palette_images>
    LIBS vq_window vq_datatype vq_uiinteration vq_view3d vq_playback vq_reports GTest::gtest Qt5::Test Qt5::Widgets)
# The same on Qt Quick's software scene graph, the one machines without a GPU get.
add_test(NAME mainwindow_software_test COMMAND mainwindow_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
set_tests_properties(mainwindow_software_test PROPERTIES LABELS "gui" TIMEOUT 120 ENVIRONMENT "QT_QUICK_BACKEND=software")

# The styled widgets under Qt Quick Test, loading the screens from the resources.
velquor_test(widgets_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets_test.cpp $<TARGET_OBJECTS:vq_ui_resources>
    LIBS vq_reports Qt5::QuickTest
    ARGS -input ${CMAKE_CURRENT_LIST_DIR}/qml)

# The live view, left panel and measurement panel with the real measurement items and a
# settable stand-in for the camera side.
velquor_test(screens_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            ${CMAKE_CURRENT_LIST_DIR}/screenharness.h $<TARGET_OBJECTS:vq_ui_resources>
            $<TARGET_OBJECTS:vq_palette_images>
    LIBS vq_window vq_temperature vq_datatype vq_uiinteration vq_view3d vq_playback vq_reports GTest::gtest Qt5::Test Qt5::Widgets)

# The program end to end on the simulated bus: its own start-up, its own window, a simulated W6.
get_property(_live_components GLOBAL PROPERTY VELQUOR_COMPONENTS)
get_property(_live_sources GLOBAL PROPERTY VELQUOR_APP_SOURCES)
velquor_test(live_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 180
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/live_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/live_e2e)
target_link_libraries(live_e2e_test PRIVATE ${_live_components})
# The program chooses its scene graph by the renderer (software on llvmpipe); both are run.
foreach(_backend software opengl)
    add_test(NAME live_e2e_${_backend}_test COMMAND live_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    set_tests_properties(live_e2e_${_backend}_test PROPERTIES LABELS "gui;sim" TIMEOUT 180 ENVIRONMENT
        "VELQUOR_SCENEGRAPH=${_backend};LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim;VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json;VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/live_e2e_${_backend}_sim.sock;HOME=${CMAKE_BINARY_DIR}/test-home/live_e2e_${_backend}")
endforeach()
# Loaded at run time by the program or driven from the test.
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor qb417_basic_wvcam
        qb417_asic_wvcam qb417_asic_wvorder)
    if(TARGET ${_t})
        add_dependencies(live_e2e_test ${_t})
    endif()
endforeach()

# Every model: the driver page through the real driver tool, which mirrors the program's bus.
velquor_test(driver_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 180
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=all
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/driver_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/driver_e2e)
target_link_libraries(driver_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor velquor-pnputil
        velquor-runas velquor_drivers_folder)
    if(TARGET ${_t})
        add_dependencies(driver_e2e_test ${_t})
    endif()
endforeach()

# Recording what the live view shows, and a recording program killed mid-way.
velquor_test(capture_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/capture_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/capture_e2e)
target_link_libraries(capture_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor qb417_basic_wvcam
        qb417_asic_wvcam qb417_asic_wvorder)
    if(TARGET ${_t})
        add_dependencies(capture_e2e_test ${_t})
    endif()
endforeach()

# The 3-D view in the program on the simulated bus, on both scene graphs.
velquor_test(view3d_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 180
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/view3d_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SCENEGRAPH=opengl VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/view3d_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/view3d_e2e)
target_link_libraries(view3d_e2e_test PRIVATE ${_live_components})
add_test(NAME view3d_e2e_software_test COMMAND view3d_e2e_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
set_tests_properties(view3d_e2e_software_test PROPERTIES LABELS "gui;sim" TIMEOUT 180 ENVIRONMENT
    "VELQUOR_SCENEGRAPH=software;LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim;VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json;VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/view3d_e2e_software_sim.sock;HOME=${CMAKE_BINARY_DIR}/test-home/view3d_e2e_software")
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor qb417_basic_wvcam
        qb417_asic_wvcam qb417_asic_wvorder)
    if(TARGET ${_t})
        add_dependencies(view3d_e2e_test ${_t})
    endif()
endforeach()

# Photos saved, read back and reopened, and the gain switching itself, on a simulated W6.
velquor_test(photo_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim slow TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/photo_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=w6
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/photo_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/photo_e2e)
target_link_libraries(photo_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor)
    if(TARGET ${_t})
        add_dependencies(photo_e2e_test ${_t})
    endif()
endforeach()

# The album and the video player: recorded files listed, played, renamed, deleted and opened.
velquor_test(album_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/album_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=${CMAKE_CURRENT_LIST_DIR}/live_e2e_scene.json
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/album_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/album_e2e)
target_link_libraries(album_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor)
    if(TARGET ${_t})
        add_dependencies(album_e2e_test ${_t})
    endif()
endforeach()

# The report of an opened photo exported to PDF, on the simulated bus.
velquor_test(report_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim slow TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=w6
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/report_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/report_e2e)
target_link_libraries(report_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor)
    if(TARGET ${_t})
        add_dependencies(report_e2e_test ${_t})
    endif()
endforeach()

# Every language through the language menu on a simulated W8, walking the screens for English
# and clipped texts; the menus' width, accent colour and fonts.
velquor_test(language_e2e_test NO_GTEST_MAIN GUI SIM LABELS gui sim TIMEOUT 600
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/live_e2e_main.cpp
            ${CMAKE_CURRENT_LIST_DIR}/programtest.h ${_live_sources}
    LIBS velquor_common GTest::gtest Qt5::Test
    ENV VELQUOR_SIM=w8
        VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/language_e2e_sim.sock
        HOME=${CMAKE_BINARY_DIR}/test-home/language_e2e)
target_link_libraries(language_e2e_test PRIVATE ${_live_components})
foreach(_t velquor-simctl velquor_sim libwvcam libwvflash libwvhalo libwvorder libwvsensor qb417_basic_wvcam
        qb417_asic_wvcam qb417_asic_wvorder)
    if(TARGET ${_t})
        add_dependencies(language_e2e_test ${_t})
    endif()
endforeach()
