velquor_component(datatype SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/datatype.h
    ${CMAKE_CURRENT_LIST_DIR}/framesink.h
    ${CMAKE_CURRENT_LIST_DIR}/datatype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cameramodels.h
    ${CMAKE_CURRENT_LIST_DIR}/cameramodels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicelistmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/devicelistmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/albummodel.h
    ${CMAKE_CURRENT_LIST_DIR}/albummodel.cpp
    LIBS vq_capturenames)

if(VELQUOR_BUILD_TESTS)
    velquor_test(datatype_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/datatype_test.cpp LIBS vq_datatype)
    velquor_test(devicelistmodel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/devicelistmodel_test.cpp
        LIBS vq_datatype Qt5::Test NO_GTEST_MAIN)
    target_link_libraries(devicelistmodel_test PRIVATE GTest::gtest)
    velquor_test(albummodel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/albummodel_test.cpp
        LIBS vq_datatype Qt5::Test NO_GTEST_MAIN)
    target_link_libraries(albummodel_test PRIVATE GTest::gtest)
    velquor_test(cameramodels_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/cameramodels_test.cpp
        LIBS vq_datatype)
endif()
