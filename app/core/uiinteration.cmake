velquor_component(uiinteration SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uiinteration.h
    ${CMAKE_CURRENT_LIST_DIR}/uiinteration.cpp
    LIBS vq_datatype)

if(VELQUOR_BUILD_TESTS)
    velquor_test(uiinteration_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uiinteration_test.cpp
        LIBS vq_uiinteration)
endif()
