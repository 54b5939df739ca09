velquor_component(imageprocessor SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/imageprocessor.h
    ${CMAKE_CURRENT_LIST_DIR}/imageprocessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avoidoverexposure.h
    ${CMAKE_CURRENT_LIST_DIR}/avoidoverexposure.cpp
    LIBS vq_datatype vq_applogger vq_palette libwvblendgl libwvtune)

if(VELQUOR_BUILD_TESTS)
    velquor_test(imageprocessor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/imageprocessor_test.cpp
        LIBS vq_imageprocessor)
    # The guard through the processor's wrappers with our libwvtune, on a running event loop.
    velquor_test(overexposure_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/overexposure_test.cpp
        LIBS vq_imageprocessor Qt5::Test NO_GTEST_MAIN TIMEOUT 60)
    target_link_libraries(overexposure_test PRIVATE GTest::gtest)
    # The bridge to the fusion renderer against a recording renderer; one case starts the real
    # library without a display.
    velquor_test(fusionbridge_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fusionbridge_test.cpp
        LIBS vq_controller NO_GTEST_MAIN TIMEOUT 60)
    target_link_libraries(fusionbridge_test PRIVATE GTest::gtest)
    # Dual-sensor frames through the Controller and the real renderer; needs a display.
    velquor_test(fusionbridge_gpu_test GUI LABELS gui
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fusionbridge_gpu_test.cpp
        LIBS vq_controller NO_GTEST_MAIN TIMEOUT 120)
    target_link_libraries(fusionbridge_gpu_test PRIVATE GTest::gtest)
    if(TARGET velquor_sim)
        # The simulated W8 streamed through Transfer and the Controller into the fused live picture.
        # Once with each of the renderer's paths forced: its CPU path (the one it picks on llvmpipe)
        # and its OpenGL path.
        velquor_test(fusionbridge_sim_test SIM GUI LABELS gui
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fusionbridge_sim_test.cpp
            LIBS vq_controller vq_window velquor_sim GTest::gtest Qt5::Test NO_GTEST_MAIN TIMEOUT 120
            ENV WVBLEND_FUSION=cpu)
        add_test(NAME fusionbridge_sim_opengl_test COMMAND fusionbridge_sim_test
            WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
        foreach(_property LABELS TIMEOUT ENVIRONMENT)
            get_test_property(fusionbridge_sim_test ${_property} _value)
            list(TRANSFORM _value REPLACE "^WVBLEND_FUSION=cpu$" "WVBLEND_FUSION=opengl")
            set_tests_properties(fusionbridge_sim_opengl_test PROPERTIES ${_property} "${_value}")
        endforeach()
        add_dependencies(fusionbridge_sim_test libwvcam libwvhalo libwvsensor libwvflash)
        if(TARGET libwvorder)
            add_dependencies(fusionbridge_sim_test libwvorder)
        endif()
    endif()
endif()

# The per-pixel passes run on every frame; let the compiler vectorise them.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/imageprocessor.cpp PROPERTIES COMPILE_OPTIONS -O3)
