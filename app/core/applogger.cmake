find_package(spdlog REQUIRED)
velquor_component(applogger SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/applogger.h
    ${CMAKE_CURRENT_LIST_DIR}/applogger.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log.h
    LIBS vq_appdirs spdlog::spdlog)

if(VELQUOR_BUILD_TESTS)
    velquor_test(applogger_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/applogger_test.cpp
        LIBS vq_applogger GTest::gtest NO_GTEST_MAIN)
endif()
