# Device transport: the Transfer object, the main-family back-end, the frame ring and the visible
# decoder. The camera libraries are bound at run time; only their public headers are used here.
pkg_check_modules(VQ_TRANSPORT_JPEG REQUIRED IMPORTED_TARGET libturbojpeg)
# FFmpeg only makes test frames and serves as the benchmark's comparison.
pkg_check_modules(VQ_TRANSPORT_AV REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale)

velquor_component(transfer SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/framerecord.h
    ${CMAKE_CURRENT_LIST_DIR}/framerecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mjpegdecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/mjpegdecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/camerabackend.h
    ${CMAKE_CURRENT_LIST_DIR}/cameracommands.h
    ${CMAKE_CURRENT_LIST_DIR}/cameracommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calibcache.h
    ${CMAKE_CURRENT_LIST_DIR}/calibcache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/librarybinding.h
    ${CMAKE_CURRENT_LIST_DIR}/librarybinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mt957transfer.h
    ${CMAKE_CURRENT_LIST_DIR}/mt957transfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mt957commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mt957files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uvctransferbasic.h
    ${CMAKE_CURRENT_LIST_DIR}/uvctransferbasic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uvctransferasic_384_640.h
    ${CMAKE_CURRENT_LIST_DIR}/uvctransferasic_384_640.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uvctransferasic_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/w6maxbackend.h
    ${CMAKE_CURRENT_LIST_DIR}/w6maxbackend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transfer.h
    ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp
    LIBS vq_datatype vq_applogger vq_appdirs vq_uiinteration libwvsplit libwvupdate PkgConfig::VQ_TRANSPORT_JPEG)
target_include_directories(vq_transfer PUBLIC
    ${PROJECT_SOURCE_DIR}/libwvcam/include ${PROJECT_SOURCE_DIR}/platform/wvsensor/include
    ${PROJECT_SOURCE_DIR}/platform/wvorder/include ${PROJECT_SOURCE_DIR}/platform/wvhalo/include
    ${PROJECT_SOURCE_DIR}/libwvflash/include ${PROJECT_SOURCE_DIR}/platform/qb417/include)

if(VELQUOR_BUILD_TESTS)
    velquor_fuzzer(calibcache_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/calibcache_fuzz.cpp
        LIBS vq_transfer SECONDS 5 CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus_calib)
    velquor_fuzzer(deviceinfo_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/deviceinfo_fuzz.cpp
        LIBS vq_transfer SECONDS 5 CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus_info)
    velquor_test(transfer_unit_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/framerecord_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/mjpegdecoder_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tests/filewrite_test.cpp
        LIBS vq_transfer PkgConfig::VQ_TRANSPORT_AV)
    velquor_test(transfer_fake_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/transfer_fake_test.cpp
        LIBS vq_transfer GTest::gtest NO_GTEST_MAIN)
    # A recording stand-in of the QB417 libraries, loaded by the back-ends under their three names.
    add_library(qb417_recorder SHARED ${CMAKE_CURRENT_LIST_DIR}/tests/qb417_recorder.cpp)
    target_include_directories(qb417_recorder PRIVATE ${PROJECT_SOURCE_DIR}/platform/qb417/include)
    set_target_properties(qb417_recorder PROPERTIES CXX_VISIBILITY_PRESET hidden
        LIBRARY_OUTPUT_DIRECTORY ${VELQUOR_TEST_DIR})
    velquor_test(w6max_backend_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/w6max_backend_test.cpp
        LIBS vq_transfer ${CMAKE_DL_LIBS})
    target_compile_definitions(w6max_backend_test PRIVATE QB417_RECORDER="$<TARGET_FILE:qb417_recorder>")
    add_dependencies(w6max_backend_test qb417_recorder)
    if(TARGET velquor_sim)
        velquor_test(transfer_sim_test SIM NO_GTEST_MAIN
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/transfer_sim_test.cpp
            LIBS vq_transfer velquor_sim GTest::gtest
            LABELS sim tsan
            TIMEOUT 120)
        # Its waits for frames and signals grow with its time limit in sanitizer builds.
        target_compile_definitions(transfer_sim_test PRIVATE VELQUOR_TIMEOUT_FACTOR=${VELQUOR_TIMEOUT_FACTOR})
        velquor_test(w6max_commands_sim_test SIM NO_GTEST_MAIN
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/w6max_commands_sim_test.cpp
            LIBS vq_transfer velquor_sim GTest::gtest
            TIMEOUT 60)
        add_dependencies(w6max_commands_sim_test qb417_asic_wvcam qb417_asic_wvorder)
        velquor_test(mt957_commands_sim_test SIM NO_GTEST_MAIN
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/mt957_commands_sim_test.cpp
            LIBS vq_transfer velquor_sim GTest::gtest
            TIMEOUT 60)
        add_dependencies(mt957_commands_sim_test libwvcam libwvhalo libwvsensor libwvflash)
        if(TARGET libwvorder)
            add_dependencies(mt957_commands_sim_test libwvorder)
        endif()
        add_dependencies(transfer_sim_test libwvcam libwvhalo libwvsensor libwvflash
            qb417_basic_wvcam qb417_asic_wvcam qb417_asic_wvorder)
        if(TARGET libwvorder)
            add_dependencies(transfer_sim_test libwvorder)
        endif()
    endif()
endif()

if(VELQUOR_BUILD_BENCH AND TARGET velquor_sim)
    # Not run by ctest: prints end-of-frame to newFrame latency and CPU per frame for W6 and W8.
    add_executable(transfer_bench ${CMAKE_CURRENT_LIST_DIR}/bench/transfer_bench.cpp)
    target_link_libraries(transfer_bench PRIVATE vq_transfer velquor_sim)
    set_target_properties(transfer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
if(VELQUOR_BUILD_BENCH AND TARGET velquor_sim)
    # Not run by ctest: the visible decoder (libjpeg-turbo) against FFmpeg's decoder and colour
    # conversion on the simulated camera's frames.
    add_executable(mjpeg_bench ${CMAKE_CURRENT_LIST_DIR}/bench/mjpeg_bench.cpp)
    target_link_libraries(mjpeg_bench PRIVATE vq_transfer PkgConfig::VQ_TRANSPORT_AV)
    target_compile_definitions(mjpeg_bench PRIVATE VELQUOR_RUNTIME_DIR="${VELQUOR_RUNTIME_DIR}")
    set_target_properties(mjpeg_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
