# Downloads over HTTP(S) into local files (the update flow's installer, firmware and configuration).
velquor_component(download SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/httpmanager.h
    ${CMAKE_CURRENT_LIST_DIR}/httpmanager.cpp
    LIBS vq_applogger vq_uiinteration vq_datatype Qt5::Network)

if(VELQUOR_BUILD_TESTS)
    velquor_test(httpmanager_test NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/httpmanager_test.cpp
        LIBS vq_download GTest::gtest Qt5::Test TIMEOUT 120)
endif()
