velquor_component(crashhandler SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/crashhandler.h
    ${CMAKE_CURRENT_LIST_DIR}/crashhandler.cpp
    LIBS vq_appdirs)

if(VELQUOR_BUILD_TESTS)
    # nosan: AddressSanitizer owns the fatal signals, so the handler under test never runs there.
    velquor_test(crashhandler_test LABELS unit nosan SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crashhandler_test.cpp
        LIBS vq_crashhandler GTest::gtest NO_GTEST_MAIN)
endif()
