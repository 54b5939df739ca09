# Downloads over HTTP(S) into local files (the update flow's installer, firmware and configuration),
# and the update page's bounded, checked questions to the update service.
velquor_component(download SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/httpmanager.h
    ${CMAKE_CURRENT_LIST_DIR}/httpmanager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updatereply.h
    ${CMAKE_CURRENT_LIST_DIR}/updatereply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updatequery.h
    ${CMAKE_CURRENT_LIST_DIR}/updatequery.cpp
    LIBS vq_applogger vq_uiinteration vq_datatype Qt5::Network)

if(VELQUOR_BUILD_TESTS)
    velquor_test(httpmanager_test NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/httpmanager_test.cpp
        LIBS vq_download GTest::gtest Qt5::Test TIMEOUT 120)
    velquor_test(updatereply_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/updatereply_test.cpp LIBS vq_download)
endif()

if(VELQUOR_BUILD_BENCH)
    # Not run by ctest: download_bench prints the wait's CPU and the GUI stall during a download.
    add_executable(download_bench ${CMAKE_CURRENT_LIST_DIR}/bench/download_bench.cpp)
    target_link_libraries(download_bench PRIVATE vq_download vq_waitwithevents)
    target_compile_definitions(download_bench PRIVATE VELQUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(download_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
