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
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/drivermanager_test.cpp
        LIBS vq_drivermanager GTest::gtest Qt5::Test)
    add_dependencies(drivermanager_test velquor_drivers_folder)
endif()
