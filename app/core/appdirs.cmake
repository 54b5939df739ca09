velquor_component(appdirs SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/appdirs.h
    ${CMAKE_CURRENT_LIST_DIR}/appdirs.cpp)

if(VELQUOR_BUILD_TESTS)
    velquor_test(appdirs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appdirs_test.cpp LIBS vq_appdirs)
endif()
