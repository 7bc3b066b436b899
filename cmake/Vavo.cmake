# Helpers shared by every folder's CMakeLists.txt.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

if(VAVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitized build exists to run the tests once: -O0 compiles in about half the time of -O1
  # (measured on a unity batch of the account screens: 24 s against 43 s), and the tests spend their
  # time in start-up and waits, not in our code. Line tables are all a stack trace needs; full
  # debug information doubles the objects and the time to write and link them.
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O0 -g1 -DNDEBUG")
  endforeach()
endif()

if(VAVO_TSAN)
  if(VAVO_SANITIZE)
    message(FATAL_ERROR "VAVO_TSAN and VAVO_SANITIZE exclude each other: the two run-times cannot share a process")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # -O0 like the address-sanitized build: measured on the kits and messaging programs from clean
  # (two jobs, busy machine), 8.5 CPU minutes against 11.5 at -O1, and their tests took the same
  # 36 s either way, since they spend it in start-up and waits.
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O0 -g1 -DNDEBUG")
  endforeach()
endif()

# vavo_program_defaults(<target>): what every program of the sanitized build carries.
function(vavo_program_defaults target)
  if(VAVO_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
endfunction()

# lld links the large test programs several times faster than ld.bfd.
find_program(VAVO_LLD ld.lld)
if(VAVO_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld)
endif()

# Unity builds compile a folder's sources in batches, so the heavy headers (JSON, the toolkit) are
# read and their templates instantiated once per batch instead of once per file. File-local names
# must therefore be unique within a folder.
if(VAVO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VAVO_UNITY_BATCH})
  # GCC takes every source after the first of a batch for a header and warns when a class there
  # holds a type of the anonymous namespace; that is only a fault in real headers, which the
  # file-by-file build still checks.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

find_program(VAVO_CCACHE ccache)
if(VAVO_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VAVO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${VAVO_CCACHE})
endif()
# The debug information names the tree's files relative to the tree's root, not by the path of the
# clone that compiled them: an object ccache hands to another clone then leads a debugger started in
# that clone to its own sources. ccache leaves the mapping out of what it compares.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# Adds each listed folder that exists and has a CMakeLists.txt.
function(vavo_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# vavo_module_settings(<target>)
# A module loaded at run time (add_library(<target> MODULE ...)): it sits beside the program, shows
# only the calls it exports, and links nothing of the program's own (the linker says so if it came
# to need something; not under the sanitizers, whose run-time the program brings).
function(vavo_module_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  if(NOT VAVO_SANITIZE AND NOT VAVO_TSAN)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# vavo_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One static library made of every source under the current folder.
function(vavo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vavo_test(<target> [DEPS <targets...>] [LABELS <labels...>] [NO_MAIN])
# One test program made of every .cpp in the current folder, working in its build folder. With VAVO_TEST_SHARDS at 0 each test
# case is its own ctest test; otherwise the program runs as that many ctest tests, each taking
# its share of the cases through GoogleTest's sharding, so the process start-up (fonts, toolkit,
# sanitizer run-time) is paid a few times per program instead of once per case. A failing shard's
# output names each failed case. Every test carries the program's name as its label
# (`ctest -L '^kits_tests$'`).
function(vavo_test target)
  cmake_parse_arguments(ARG "NO_MAIN" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${sources})
  # Further labels (e.g. `messaging-server`) beside the program's own name.
  set(labels ${target} ${ARG_LABELS})
  # The program moves into its build folder at start, so whatever a test writes by a relative path
  # lands there, wherever the program was started from. The folder is a definition of this one small
  # file only: on the test sources themselves it would differ per build folder and defeat the
  # compiler cache between clones.
  set(build_folder ${PROJECT_SOURCE_DIR}/tests/support/BuildFolder.cpp)
  target_sources(${target} PRIVATE ${build_folder})
  set_source_files_properties(${build_folder} PROPERTIES
    COMPILE_DEFINITIONS "VAVO_TEST_BUILD_FOLDER=\"${CMAKE_CURRENT_BINARY_DIR}\";VAVO_MODULE_FOLDER=\"${PROJECT_BINARY_DIR}/app\"")
  # Every program also ends its worker queues' threads once its tests have run (in the program's
  # batch: compiled alone, its GoogleTest header would cost a compile step per program).
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/WorkersEnd.cpp)
  # A settle that would outlast ctest's time limit gives up before it, with its message
  # (tests/support/TimeLimit.cpp reads the limit).
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TimeLimit.cpp)
  vavo_program_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vavo_sys GTest::gmock)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  # ctest's time limit of each process, handed to it too.
  if(VAVO_TEST_SHARDS GREATER 0)
    set(limit 900)
    math(EXPR last "${VAVO_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}/${shard} COMMAND ${target})
      set_tests_properties(${target}/${shard} PROPERTIES TIMEOUT ${limit} LABELS "${labels}" ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;VAVO_TEST_TIME_LIMIT=${limit};GTEST_TOTAL_SHARDS=${VAVO_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    set(limit 300)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${limit} LABELS "${labels}" ENVIRONMENT
                         "QT_QPA_PLATFORM=offscreen;VAVO_TEST_TIME_LIMIT=${limit}")
  endif()
endfunction()

# vavo_bench(<target> [DEPS <targets...>])
function(vavo_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${sources})
  # Like the test programs, a benchmark loads the modules from the program's folder of its build.
  set(module_folder ${PROJECT_SOURCE_DIR}/bench/support/ModuleFolder.cpp)
  target_sources(${target} PRIVATE ${module_folder})
  set_source_files_properties(${module_folder} PROPERTIES
    COMPILE_DEFINITIONS "VAVO_MODULE_FOLDER=\"${PROJECT_BINARY_DIR}/app\"")
  vavo_program_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vavo_benchsupport benchmark::benchmark)
endfunction()
