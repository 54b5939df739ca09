velquor_component(qrapho SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qrapho.h
    ${CMAKE_CURRENT_LIST_DIR}/qrapho.cpp
    LIBS vq_datatype vq_applogger librapho)

if(VELQUOR_BUILD_TESTS)
    find_package(ZLIB REQUIRED)
    # Whole files up to the size of a dual-sensor photo with its visible picture.
    velquor_fuzzer(photo_load_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/photo_load_fuzz.cpp
        LIBS vq_qrapho SECONDS 8 MAX_LEN 8388608 CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus_photo)
    # The radiometric segments alone, of small photos.
    velquor_fuzzer(photo_segments_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/photo_segments_fuzz.cpp
        LIBS vq_qrapho ZLIB::ZLIB SECONDS 3 MAX_LEN 16384
        CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus_segments)
    target_include_directories(photo_segments_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/platform/rapho/tests)
    # Also a thread-sanitizer test: photos opened, shared, saved and closed across threads.
    velquor_test(qrapho_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/qrapho_test.cpp
        ${PROJECT_SOURCE_DIR}/platform/rapho/tests/rapho_test_util.cpp
        LIBS vq_qrapho GTest::gtest ZLIB::ZLIB NO_GTEST_MAIN TIMEOUT 120 LABELS unit tsan)
    target_include_directories(qrapho_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/rapho/tests)
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: qrapho_bench prints save and load times and heap peaks.
    add_executable(qrapho_bench ${CMAKE_CURRENT_LIST_DIR}/bench/qrapho_bench.cpp)
    target_link_libraries(qrapho_bench PRIVATE vq_qrapho)
    set_target_properties(qrapho_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
