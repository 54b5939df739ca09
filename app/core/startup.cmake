# The program as a whole: start-up under a display.
if(VELQUOR_BUILD_TESTS)
    velquor_test(startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/startup_test.cpp
        LIBS Qt5::Core LABELS gui GUI TIMEOUT 60)
    add_dependencies(startup_test velquor-suite)
endif()
