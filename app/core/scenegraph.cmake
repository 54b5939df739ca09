# Scene-graph backend chosen at start-up.
velquor_component(scenegraph
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scenegraph.cpp
    LIBS vq_applogger)

if(VELQUOR_BUILD_TESTS)
    velquor_test(scenegraph_test NO_GTEST_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/scenegraph_test.cpp
        LIBS vq_scenegraph GTest::gtest)
endif()
