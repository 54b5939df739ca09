# Measurement items and their statistics; the distance correction is libwvheat's.
velquor_component(temperature SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/temperature.h
    ${CMAKE_CURRENT_LIST_DIR}/temperature.cpp
    LIBS vq_datatype vq_applogger vq_appdirs vq_uiinteration libwvheat)
add_dependencies(vq_temperature wvheat_tau_tables)

if(VELQUOR_BUILD_TESTS)
    velquor_test(temperature_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/temperature_test.cpp
        LIBS vq_temperature Qt5::Test NO_GTEST_MAIN LABELS unit tsan TIMEOUT 120)
    target_link_libraries(temperature_test PRIVATE GTest::gtest ${CMAKE_DL_LIBS})
    # The simulated camera's scene function is loaded at run time; the test skips without it.
    target_include_directories(temperature_test PRIVATE ${PROJECT_SOURCE_DIR}/sim/include)
    if(TARGET velquor_sim)
        add_dependencies(temperature_test velquor_sim)
    endif()
endif()

if(VELQUOR_BUILD_BENCH)
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
        add_executable(temperature_bench ${CMAKE_CURRENT_LIST_DIR}/bench/temperature_bench.cpp)
        target_link_libraries(temperature_bench PRIVATE vq_temperature benchmark::benchmark)
        target_compile_definitions(temperature_bench PRIVATE VELQUOR_RUNTIME_DIR="${VELQUOR_RUNTIME_DIR}")
        set_target_properties(temperature_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    endif()
endif()
