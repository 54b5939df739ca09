# USB driver check: the driver tool's listing read into rows, removals through the elevated tool.
velquor_component(drivermanager SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drivertools.h
    ${CMAKE_CURRENT_LIST_DIR}/drivertools.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drivercheck.h
    ${CMAKE_CURRENT_LIST_DIR}/drivercheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drivermanager.h
    ${CMAKE_CURRENT_LIST_DIR}/drivermanager.cpp
    LIBS vq_datatype vq_applogger vq_uiinteration velquor_driver_table)

if(VELQUOR_BUILD_TESTS)
    velquor_test(drivercheck_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/drivercheck_test.cpp
        LIBS vq_drivermanager)
    velquor_test(drivermanager_test NO_GTEST_MAIN LABELS unit tsan
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/drivermanager_test.cpp ${PROJECT_SOURCE_DIR}/tests/support/opened_urls.h
        LIBS vq_drivermanager GTest::gtest Qt5::Test
        ENV HOME=${CMAKE_BINARY_DIR}/test-home/drivermanager ${VELQUOR_QT_OFFSCREEN_ASAN})
    add_dependencies(drivermanager_test velquor_drivers_folder)
endif()

# Through the real tool processes, which mirror this test's simulated bus over its control socket.
if(VELQUOR_BUILD_TESTS AND TARGET velquor_sim)
    velquor_test(drivermanager_sim_test SIM NO_GTEST_MAIN LABELS sim
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/drivermanager_sim_test.cpp
        LIBS vq_drivermanager velquor_sim GTest::gtest Qt5::Test
        TIMEOUT 180
        ENV VELQUOR_SIM_CONTROL=${CMAKE_BINARY_DIR}/drivermanager_sim.sock
            HOME=${CMAKE_BINARY_DIR}/test-home/drivermanager_sim)
    add_dependencies(drivermanager_sim_test velquor-pnputil velquor-runas)
endif()
