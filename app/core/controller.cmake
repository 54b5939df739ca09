# The screens' door to the camera: properties, the transport thread and the live frame pipeline
# with the eraser and the automatic gain policy.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
# The update publisher's Ed25519 public key (PEM), installed beside the program as
# "update-key.pem"; without one, no downloaded installer verifies until the settings key
# updatePublicKey names a key.
set(VELQUOR_UPDATE_PUBLIC_KEY "" CACHE FILEPATH "PEM public key that signs the program's installers")
if(VELQUOR_UPDATE_PUBLIC_KEY)
    configure_file(${VELQUOR_UPDATE_PUBLIC_KEY} ${VELQUOR_RUNTIME_DIR}/update-key.pem COPYONLY)
endif()
velquor_component(controller SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllerupdates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllerphoto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installer.h
    ${CMAKE_CURRENT_LIST_DIR}/installer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/framepipeline.h
    ${CMAKE_CURRENT_LIST_DIR}/framepipeline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eraser.h
    ${CMAKE_CURRENT_LIST_DIR}/eraser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gainpolicy.h
    ${CMAKE_CURRENT_LIST_DIR}/gainpolicy.cpp
    LIBS vq_transfer vq_imageprocessor vq_palette vq_temperature vq_qrapho vq_window vq_applogger
         vq_uiinteration vq_datatype vq_download vq_waitwithevents vq_appdirs vq_view3d OpenSSL::Crypto)

if(VELQUOR_BUILD_TESTS)
    velquor_test(controller_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/controller_test.cpp
        LIBS vq_controller Qt5::Test NO_GTEST_MAIN TIMEOUT 120)
    target_link_libraries(controller_test PRIVATE GTest::gtest)
    if(TARGET velquor_sim)
        velquor_test(updateflow_test SIM NO_GTEST_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/updateflow_test.cpp
            LIBS vq_controller velquor_sim Qt5::Test GTest::gtest TIMEOUT 240)
    endif()
    velquor_test(gainpolicy_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/gainpolicy_test.cpp LIBS vq_controller)
    velquor_test(eraser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/eraser_test.cpp LIBS vq_controller)
endif()

if(VELQUOR_BUILD_BENCH)
    add_executable(pipeline_bench ${CMAKE_CURRENT_LIST_DIR}/bench/pipeline_bench.cpp)
    target_link_libraries(pipeline_bench PRIVATE vq_controller)
    set_target_properties(pipeline_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    add_executable(eraser_bench ${CMAKE_CURRENT_LIST_DIR}/bench/eraser_bench.cpp)
    target_link_libraries(eraser_bench PRIVATE vq_controller)
    set_target_properties(eraser_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

# The per-pixel passes run on every frame; let the compiler vectorise them.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/framepipeline.cpp ${CMAKE_CURRENT_LIST_DIR}/eraser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gainpolicy.cpp PROPERTIES COMPILE_OPTIONS -O3)
