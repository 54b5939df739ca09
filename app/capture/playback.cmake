# Video playback: the decoder thread and the player's picture item.
pkg_check_modules(VQ_PLAYBACK_AV REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale)

velquor_component(playback SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/framepacer.h
    ${CMAKE_CURRENT_LIST_DIR}/ffmpegdecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/ffmpegdecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/videoframeprovider.h
    ${CMAKE_CURRENT_LIST_DIR}/videoframeprovider.cpp
    LIBS vq_applogger vq_uiinteration vq_datatype PkgConfig::VQ_PLAYBACK_AV)

if(VELQUOR_BUILD_TESTS)
    velquor_test(playback_test NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/playback_test.cpp
        LIBS vq_playback GTest::gtest Qt5::Test TIMEOUT 180
        ENV ${VELQUOR_QT_OFFSCREEN_ASAN})
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: playback_bench prints the per-frame cost and the pacing of the player.
    add_executable(playback_bench ${CMAKE_CURRENT_LIST_DIR}/bench/playback_bench.cpp)
    target_link_libraries(playback_bench PRIVATE vq_playback)
    set_target_properties(playback_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: album_bench lists 2000 files in the album and scrolls through them.
    add_executable(album_bench ${CMAKE_CURRENT_LIST_DIR}/bench/album_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bench/album_bench_types.cpp $<TARGET_OBJECTS:vq_ui_resources>)
    target_link_libraries(album_bench PRIVATE velquor_common vq_datatype)
    set_target_properties(album_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
