velquor_component(crashhandler SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/crashhandler.h
    ${CMAKE_CURRENT_LIST_DIR}/crashhandler.cpp
    LIBS vq_appdirs)

if(VELQUOR_BUILD_TESTS)
    velquor_test(crashhandler_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crashhandler_test.cpp
        LIBS vq_crashhandler GTest::gtest NO_GTEST_MAIN)
endif()
