# Tests of Qt objects on the offscreen platform plugin: the plugin keeps its screen until the process
# ends; with full allocation stacks the sanitizer run matches it to its line in scripts/lsan.supp.
set(VELQUOR_QT_OFFSCREEN_ASAN "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0")

# Sanitized code runs several times slower: test time limits are multiplied by this there.
if(VELQUOR_SANITIZE)
    set(VELQUOR_TIMEOUT_FACTOR 3)
else()
    set(VELQUOR_TIMEOUT_FACTOR 1)
endif()
# velquor_timeout(<var> <seconds>): the time limit for a test added with add_test.
function(velquor_timeout var seconds)
    math(EXPR _limit "${seconds} * ${VELQUOR_TIMEOUT_FACTOR}")
    set(${var} ${_limit} PARENT_SCOPE)
endfunction()

# Shared build helpers. Module folders use these so that the run-time tree, visibility,
# rpaths and test registration stay the same everywhere.

# velquor_shared_library(<target> FOLDER <run-time subfolder or "."> SOURCES ... [LIBS ...] [INCLUDE <dir>])
# Builds lib<name>.so into the run-time tree, exporting only what the sources mark visible.
function(velquor_shared_library target)
    cmake_parse_arguments(A "" "FOLDER;OUTPUT_NAME" "SOURCES;LIBS;INCLUDE" ${ARGN})
    add_library(${target} SHARED ${A_SOURCES})
    if(NOT A_OUTPUT_NAME)
        set(A_OUTPUT_NAME ${target})
    endif()
    string(REGEX REPLACE "^lib" "" _out ${A_OUTPUT_NAME})
    if(NOT A_FOLDER)
        set(A_FOLDER ".")
    endif()
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${_out}
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${VELQUOR_RUNTIME_DIR}/${A_FOLDER}
        BUILD_RPATH "\$ORIGIN"
        INSTALL_RPATH "\$ORIGIN")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
    # clang leaves the sanitizer and coverage runtimes to the executable: a shared library of a
    # sanitizer or fuzz build has undefined references to them by design.
    if(NOT VELQUOR_SANITIZE AND NOT VELQUOR_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    if(A_INCLUDE)
        target_include_directories(${target} PUBLIC ${A_INCLUDE})
    endif()
    if(A_LIBS)
        target_link_libraries(${target} PRIVATE ${A_LIBS})
    endif()
endfunction()

# velquor_component(<name> SOURCES ... [LIBS ...]): one piece of the program, linked into
# velquor-suite and into the tests that need it. Its folder (that of the .cmake calling this) is
# its public include folder; it sees other folders only through the components it links.
function(velquor_component name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(vq_${name} STATIC ${A_SOURCES})
    target_include_directories(vq_${name} PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(vq_${name} PUBLIC velquor_common ${A_LIBS})
    set_property(GLOBAL APPEND PROPERTY VELQUOR_COMPONENTS vq_${name})
endfunction()

# velquor_embedded_resource(<name> <qrc> <out-var> DEPENDS <files>...): the files the .qrc lists,
# packed by rcc into a binary bundle that a generated source assembles as it is (.incbin) and
# registers at load. No C++ compiler reads the data: a resource of many megabytes costs a link,
# not a compile, and an edited file costs one rcc run. <out-var> receives the source to build
# into an OBJECT library (static registration must not be dropped by the linker).
function(velquor_embedded_resource name qrc out_var)
    cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
    get_filename_component(_dir ${qrc} DIRECTORY)
    set(_er_name ${name})
    set(_er_qrc ${qrc})
    set(_er_rcc ${_dir}/${name}.rcc)
    set(_cpp ${_dir}/embedded_${name}.cpp)
    add_custom_command(OUTPUT ${_er_rcc}
        COMMAND Qt5::rcc -binary ${qrc} -o ${_er_rcc}
        DEPENDS ${qrc} ${A_DEPENDS}
        COMMENT "rcc ${name}"
        VERBATIM)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded_resource.cpp.in ${_cpp} @ONLY)
    # The assembler reads the bundle: the compiler's dependency list does not name it.
    set_source_files_properties(${_cpp} PROPERTIES OBJECT_DEPENDS ${_er_rcc})
    set(${out_var} ${_cpp} ${_er_rcc} PARENT_SCOPE)
endfunction()

# velquor_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [SIM] [GUI] [OWN_DISPLAY] [TIMEOUT s] [ENV k=v ...])
# SIM runs the test against the simulated USB bus; GUI marks it as needing a display. OWN_DISPLAY
# gives the test a virtual X server of its own: a test that moves the real pointer must not share
# the screen with the windows of the tests running beside it, which open over its own.
function(velquor_test name)
    cmake_parse_arguments(A "SIM;GUI;NO_GTEST_MAIN;OWN_DISPLAY" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;ARGS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELQUOR_TEST_DIR})
    if(A_NO_GTEST_MAIN)
        target_link_libraries(${name} PRIVATE ${A_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${A_LIBS})
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    if(NOT VELQUOR_SANITIZE)
        # A test's own code is built unoptimised: optimising its many small test bodies cost half
        # the build of the tests, and it runs once a test. What it tests keeps its optimisation.
        target_compile_options(${name} PRIVATE -O0)
    endif()
    if(VELQUOR_SANITIZE MATCHES "address")
        # The leak check runs at exit: Mesa's driver must still be loaded then for its
        # suppressions to match (see keep_mesa_loaded.cpp).
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/keep_mesa_loaded.cpp)
    endif()
    target_compile_definitions(${name} PRIVATE
        VELQUOR_RUNTIME_DIR="${VELQUOR_RUNTIME_DIR}"
        VELQUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VELQUOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(A_OWN_DISPLAY)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:${name}> ${A_ARGS}
            WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    else()
        add_test(NAME ${name} COMMAND ${name} ${A_ARGS} WORKING_DIRECTORY ${VELQUOR_RUNTIME_DIR})
    endif()
    set(_env ${A_ENV})
    set(_labels ${A_LABELS})
    if(NOT _labels)
        set(_labels unit)
    endif()
    if(A_SIM)
        list(APPEND _env "LD_LIBRARY_PATH=${VELQUOR_RUNTIME_DIR}/sim")
        list(APPEND _labels sim)
    endif()
    if(A_GUI)
        list(APPEND _labels gui)
    else()
        list(APPEND _env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${VELQUOR_TIMEOUT_FACTOR}")
    set_tests_properties(${name} PROPERTIES LABELS "${_labels}" TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${_env}")
endfunction()

# velquor_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS n] [MAX_LEN bytes] [CORPUS dirs...]): a
# LLVMFuzzerTestOneInput target. With clang and VELQUOR_FUZZ it is a libFuzzer binary run briefly;
# otherwise the same entry is driven by tests/support/fuzz_driver.cpp with seeded random and
# mutated inputs. Each corpus folder's "regressions" subfolder holds found crashers by name; they
# are replayed with the rest. scripts/fuzz runs every target listed in fuzz_targets.txt longer.
function(velquor_fuzzer name)
    cmake_parse_arguments(A "" "SECONDS;MAX_LEN" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(NOT A_SECONDS)
        set(A_SECONDS 10)
    endif()
    if(NOT A_MAX_LEN)
        set(A_MAX_LEN 4096)
    endif()
    set(_corpus)
    foreach(_dir ${A_CORPUS})
        list(APPEND _corpus ${_dir})
        if(EXISTS ${_dir}/regressions)
            list(APPEND _corpus ${_dir}/regressions)
        endif()
    endforeach()
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELQUOR_TEST_DIR})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    if(VELQUOR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # libFuzzer writes new inputs into its first corpus folder: keep that in the build tree.
        set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
        file(MAKE_DIRECTORY ${_work})
        add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -max_len=${A_MAX_LEN} ${_work}
                                               ${_corpus})
        set(_line "${name}\t${VELQUOR_TEST_DIR}/${name}\t${A_MAX_LEN}\t${_work}")
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/fuzz_driver.cpp)
        add_test(NAME ${name} COMMAND ${name} ${A_SECONDS} -max_len=${A_MAX_LEN} ${_corpus})
        set(_line "${name}\t${VELQUOR_TEST_DIR}/${name}\t${A_MAX_LEN}\t-")
    endif()
    foreach(_dir ${_corpus})
        string(APPEND _line "\t${_dir}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VELQUOR_FUZZ_TARGETS "${_line}")
    set_tests_properties(${name} PROPERTIES LABELS "unit;fuzz" TIMEOUT 300)
endfunction()
