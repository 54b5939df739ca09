# The main window with its screens, under a real display (xvfb in the test script).
velquor_test(mainwindow_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            $<TARGET_OBJECTS:vq_ui_resources>
    LIBS vq_window vq_datatype vq_uiinteration GTest::gtest Qt5::Test)

# The styled widgets under Qt Quick Test, loading the screens from the resources.
velquor_test(widgets_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets_test.cpp $<TARGET_OBJECTS:vq_ui_resources>
    LIBS Qt5::QuickTest
    ARGS -input ${CMAKE_CURRENT_LIST_DIR}/qml)

# The live view, left panel and measurement panel with the real measurement items and a
# settable stand-in for the camera side.
velquor_test(screens_test NO_GTEST_MAIN GUI LABELS gui TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qmlstubs.h
            ${CMAKE_CURRENT_LIST_DIR}/screenharness.h $<TARGET_OBJECTS:vq_ui_resources>
            $<TARGET_OBJECTS:vq_palette_images>
    LIBS vq_window vq_temperature vq_datatype vq_uiinteration GTest::gtest Qt5::Test)
