# The PDF report writer and the file helper of the screens.
velquor_component(reports SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zopdf.h
    ${CMAKE_CURRENT_LIST_DIR}/zopdf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/basicfile.h
    ${CMAKE_CURRENT_LIST_DIR}/basicfile.cpp
    LIBS vq_capturenames vq_window vq_appdirs vq_applogger vq_uiinteration vq_datatype)

if(VELQUOR_BUILD_TESTS)
    velquor_test(reports_test NO_GTEST_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/reports_test.cpp
        LIBS vq_reports GTest::gtest Qt5::Test)
endif()
