# The 3-D point view: its Qt Quick item and renderer.
velquor_component(view3d SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/openglwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/openglwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/drawwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/openglrender.h
    ${CMAKE_CURRENT_LIST_DIR}/openglrender.cpp
    LIBS vq_datatype vq_applogger)

if(VELQUOR_BUILD_TESTS)
    # The renderer's maths without a display, and the view in a window on both scene graphs and
    # both render loops (the runs differ only in their environment).
    velquor_test(view3d_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/view3d_test.cpp
        LIBS vq_view3d Qt5::Test GTest::gtest NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120)
    target_include_directories(view3d_test PRIVATE ${PROJECT_SOURCE_DIR}/ui/tests)
    foreach(_sg opengl software)
        foreach(_loop threaded basic)
            add_test(NAME view3d_${_sg}_${_loop}_test COMMAND view3d_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
            set(_env "QSG_RENDER_LOOP=${_loop}")
            if(_sg STREQUAL "software")
                list(APPEND _env "QT_QUICK_BACKEND=software")
            endif()
            velquor_timeout(_limit 120)
            set_tests_properties(view3d_${_sg}_${_loop}_test PROPERTIES LABELS "gui" TIMEOUT ${_limit}
                ENVIRONMENT "${_env}")
        endforeach()
    endforeach()
    add_test(NAME view3d_gl33_test COMMAND view3d_test WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    velquor_timeout(_limit 120)
    set_tests_properties(view3d_gl33_test PROPERTIES LABELS "gui" TIMEOUT ${_limit} ENVIRONMENT
        "MESA_GL_VERSION_OVERRIDE=3.3;MESA_GLSL_VERSION_OVERRIDE=330;VELQUOR_VIEW3D_EXPECT_UNSUPPORTED=1")
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: view3d_bench [calls] under a display (scripts/with-display).
    add_executable(view3d_bench ${CMAKE_CURRENT_LIST_DIR}/bench/view3d_bench.cpp)
    target_link_libraries(view3d_bench PRIVATE vq_view3d)
    set_target_properties(view3d_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
