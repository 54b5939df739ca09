# The recorder: video writer, photo saving, bursts and album file operations.
pkg_check_modules(VQ_CAPTURE_AV REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil)
# libyuv ships no pkg-config file.
find_path(VQ_LIBYUV_INCLUDE libyuv.h REQUIRED)
find_library(VQ_LIBYUV_LIBRARY yuv REQUIRED)
add_library(vq_libyuv INTERFACE)
target_include_directories(vq_libyuv SYSTEM INTERFACE ${VQ_LIBYUV_INCLUDE})
target_link_libraries(vq_libyuv INTERFACE ${VQ_LIBYUV_LIBRARY})

velquor_component(videoencoder SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/videoencoder.h
    ${CMAKE_CURRENT_LIST_DIR}/videoencoder.cpp
    LIBS vq_applogger PkgConfig::VQ_CAPTURE_AV vq_libyuv)

# Capture file names, shared by the recorder and the album's model.
velquor_component(capturenames SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/capturenames.h
    ${CMAKE_CURRENT_LIST_DIR}/capturenames.cpp)

velquor_component(recording SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/photosavetask.h
    ${CMAKE_CURRENT_LIST_DIR}/photosavetask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recording.h
    ${CMAKE_CURRENT_LIST_DIR}/recording.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordingframe.h
    ${CMAKE_CURRENT_LIST_DIR}/recordingframe.cpp
    LIBS vq_capturenames vq_videoencoder vq_qrapho vq_appdirs vq_applogger vq_uiinteration vq_datatype)

if(VELQUOR_BUILD_TESTS)
    velquor_test(videoencoder_test NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/videoencoder_test.cpp
        LIBS vq_videoencoder GTest::gtest TIMEOUT 120)
    # Also a thread-sanitizer test: recordings started and stopped from several threads, photo threads.
    velquor_test(recording_test NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/recording_test.cpp
        LIBS vq_recording GTest::gtest Qt5::Test TIMEOUT 240 LABELS unit tsan
        ENV ${VELQUOR_QT_OFFSCREEN_ASAN})
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: recording_bench prints encoding and frame hand-over costs.
    add_executable(recording_bench ${CMAKE_CURRENT_LIST_DIR}/bench/recording_bench.cpp)
    target_link_libraries(recording_bench PRIVATE vq_recording)
    set_target_properties(recording_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
