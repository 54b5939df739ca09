# The GUI thread's wait that keeps the window alive.
velquor_component(waitwithevents SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/waitwithevents.h
    ${CMAKE_CURRENT_LIST_DIR}/waitwithevents.cpp
    LIBS Qt5::Core)

if(VELQUOR_BUILD_TESTS)
    velquor_test(waitwithevents_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/waitwithevents_test.cpp
        LIBS vq_waitwithevents)
endif()
