# Main window, image store and provider, language switching.
velquor_component(window
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/framelessview.cpp
        ${CMAKE_CURRENT_LIST_DIR}/imagestore.cpp
        ${CMAKE_CURRENT_LIST_DIR}/imageprovider.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qmllanguage.cpp
        ${CMAKE_CURRENT_LIST_DIR}/settingsfile.cpp)

if(VELQUOR_BUILD_TESTS)
    velquor_test(settingsfile_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/settingsfile_test.cpp LIBS vq_window)
    velquor_fuzzer(settings_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/settings_fuzz.cpp
        LIBS vq_window SECONDS 5 CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus_settings)
    velquor_test(framelessview_test NO_GTEST_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/framelessview_test.cpp
        LIBS vq_window GTest::gtest Qt5::Test Qt5::Widgets)
    velquor_test(imageprovider_test NO_GTEST_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/imageprovider_test.cpp
        LIBS vq_window GTest::gtest Qt5::Test)
    # Needs the compiled catalogues, which ui/ui.cmake adds to the resources.
    velquor_test(qmllanguage_test NO_GTEST_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/qmllanguage_test.cpp $<TARGET_OBJECTS:vq_ui_resources>
        LIBS vq_window GTest::gtest Qt5::Test)
endif()
