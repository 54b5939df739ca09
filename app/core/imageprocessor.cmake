velquor_component(imageprocessor SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/imageprocessor.h
    ${CMAKE_CURRENT_LIST_DIR}/imageprocessor.cpp
    LIBS vq_datatype vq_applogger)

if(VELQUOR_BUILD_TESTS)
    velquor_test(imageprocessor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/imageprocessor_test.cpp
        LIBS vq_imageprocessor)
endif()

# The per-pixel passes run on every frame; let the compiler vectorise them.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/imageprocessor.cpp PROPERTIES COMPILE_OPTIONS -O3)
