# Helpers shared by the layer, test and benchmark folders.

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

# Each unit that includes Qt's headers spends seconds instantiating the templates they use, however
# little code of its own it has, and a precompiled header does not keep that work. A layer's
# sources therefore compile as one unit, or as a few units of even size when it has more than
# MP_LAYER_BATCH_SIZE: one unit per layer took a quarter less processor time than batches of six,
# and a change to one source still rebuilds in under half a minute. Turn off to compile every file
# on its own (to check that it stands alone).
option(MP_UNITY_BUILD "Compile each layer's sources in batches" ON)
set(MP_LAYER_BATCH_SIZE 16 CACHE STRING "How many sources of a layer compile as one unit at most")
# A folder's tests compile as one unit up to this many sources: they share far more of Qt's
# templates than a layer's sources do, and a test author's rebuild stays at a unit of seconds.
set(MP_TEST_BATCH_SIZE 16 CACHE STRING "How many test sources of a folder compile as one unit")

# mp_compile_in_batches(target [SIZE n])
# Groups the target's sources, in their order, in as few batches of even size as hold at most n
# each (MP_LAYER_BATCH_SIZE unless given). The moc output of its headers (mp_moc_headers) joins
# the last batch: as a unit of its own it would cost seconds for loading the precompiled header
# alone, even when it is empty.
function(mp_compile_in_batches target)
  cmake_parse_arguments(ARG "" "SIZE" "" ${ARGN})
  if(NOT ARG_SIZE)
    set(ARG_SIZE ${MP_LAYER_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${MP_UNITY_BUILD} UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(moc_output ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc/mocs.cpp)
  list(REMOVE_ITEM sources ${moc_output})
  list(LENGTH sources count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${ARG_SIZE} - 1) / ${ARG_SIZE}")
  set(index 0)
  foreach(source IN LISTS sources)
    math(EXPR batch "${index} * ${batches} / ${count}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${batch})
    math(EXPR index "${index} + 1")
  endforeach()
  set_source_files_properties(${moc_output} PROPERTIES UNITY_GROUP ${target}_${batch})
endfunction()

# mp_add_layer(NAME target SOURCES_DIR dir LIBS ...)
# A static library, position independent so that the shared module can take it in,
# built from every .cpp of the folder (new files join without touching CMake).
function(mp_add_layer target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder whose first sources are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  mp_share_precompiled_headers(${target} LIBS ${ARG_LIBS})
  mp_moc_headers(${target})
  mp_compile_in_batches(${target})
endfunction()

# mp_moc_headers(target)
# moc for the QObjects the target's headers declare, in place of AUTOMOC: AUTOMOC scans every
# source, runs the compiler for its predefined macros and compiles a unit of its own for each
# target, which cost the build over half a minute, also in the targets without a QObject.
# Here moc runs when a header changes, on the headers that need it (cmake/MocHeaders.cmake), and
# its output joins one of the target's batches. moc reads the project's headers but not Qt's:
# parsing Qt's took nearly all of its time and changed nothing in its output but the includes that
# Qt's classes ask for their own moc output (Q_MOC_INCLUDE). A type that a signal or property needs
# complete is included by the header that declares them.
function(mp_moc_headers target)
  get_target_property(headers ${target} SOURCES)
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(NOT headers)
    return()
  endif()
  set(script ${PROJECT_SOURCE_DIR}/cmake/MocHeaders.cmake)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc/mocs.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMOC=$<TARGET_FILE:Qt6::moc> -DOUTPUT=${output} "-DHEADERS=${headers}"
      "-DINCLUDES=${PROJECT_SOURCE_DIR}/src;${CMAKE_CURRENT_SOURCE_DIR}" -P ${script}
    DEPENDS ${headers} ${script} Qt6::moc
    COMMENT "moc the headers of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# mp_moc_included(target source)
# A test source declares its QObjects itself and includes their moc output at its end
# ("tst_x.moc"); moc runs on that source alone.
function(mp_moc_included target source)
  get_filename_component(name ${source} NAME_WE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  add_custom_command(OUTPUT ${folder}/${name}.moc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND Qt6::moc -nn ${source} -o ${folder}/${name}.moc
    DEPENDS ${source} Qt6::moc
    COMMENT "moc ${name}.cpp"
    VERBATIM)
  target_sources(${target} PRIVATE ${folder}/${name}.moc)
  set_source_files_properties(${folder}/${name}.moc PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories(${target} PRIVATE ${folder})
endfunction()

# mp_add_tests(LABEL label [SERVER] LIBS ...)
# One test program for the folder, named after it (tests/app/server: tests_app_server), holding
# every tst_*.cpp of the folder; ctest runs each of them on its own, by its name, headless
# (test_registry.h). The sources compile in batches, so that they share the work of Qt's headers.
# MP_MODULE_FILE names the module's library in the build tree. With SERVER the tests need the
# private PostgreSQL cluster (tests/CMakeLists.txt), whose superuser URI stands in the file
# MP_TEST_SERVER_URI_FILE names.
function(mp_add_tests)
  cmake_parse_arguments(ARG "SERVER" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" program ${folder})
  add_executable(${program} ${tests})
  target_link_libraries(${program} PRIVATE mp_test_main mp_test_support ${ARG_LIBS})
  mp_share_precompiled_headers(${program} LIBS mp_test_support)
  mp_compile_in_batches(${program} SIZE ${MP_TEST_BATCH_SIZE})
  foreach(source IN LISTS tests)
    get_filename_component(name ${source} NAME_WE)
    mp_moc_included(${program} ${source})
    add_test(NAME ${name} COMMAND ${program} ${name})
    set_tests_properties(${name} PROPERTIES
      LABELS ${ARG_LABEL}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=America/Sao_Paulo;MP_SOURCE_DIR=${PROJECT_SOURCE_DIR};MP_BINARY_DIR=${PROJECT_BINARY_DIR};MP_MODULE_FILE=$<TARGET_FILE:materiaprima>;MP_TEST_SERVER_URI_FILE=${MP_TEST_SERVER_URI_FILE}"
      TIMEOUT ${MP_TEST_TIMEOUT})
    if(ARG_SERVER)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED server_cluster)
    endif()
  endforeach()
endfunction()

# mp_add_bench(name sources... LIBS ...)
# Benchmarks print "name: value" lines; ctest runs them only with -L bench.
function(mp_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  mp_share_precompiled_headers(${name} LIBS ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS bench
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
