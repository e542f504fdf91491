# One library per subsystem folder, one test executable per library.

function(tessaly_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  tessaly_rescan_moc_when_sources_change(${name} ${ARG_SOURCES})
endfunction()

# With globbed sources, an incremental build keeps the moc scan of the old
# source list (the moc step does not depend on it) and misses a new Q_OBJECT
# class. So when the list changes, the step's stamp is removed at configure
# time and the next build scans again.
function(tessaly_rescan_moc_when_sources_change name)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  string(REPLACE ";" "\n" sources "${ARGN}")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# Tests run under Qt's offscreen platform with a shared test main: the one
# with a QApplication for WIDGETS, else the one without widgets. WEB_ENGINE
# tests, and the programs they start, run the web engine without its
# sandbox, which refuses to start as root. A test that hangs fails after
# TESSALY_TEST_TIMEOUT seconds instead of holding up the whole run.
function(tessaly_test name)
  cmake_parse_arguments(ARG "WIDGETS;WEB_ENGINE" "" "SOURCES;LIBS" ${ARGN})
  set(main tessaly_test_main)
  if(ARG_WIDGETS)
    set(main tessaly_widget_test_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} GTest::gtest GTest::gmock)
  tessaly_rescan_moc_when_sources_change(${name} ${ARG_SOURCES})
  # One value per property: the discovered tests' properties take no lists.
  set(sandbox)
  if(ARG_WEB_ENGINE)
    set(sandbox ENVIRONMENT_MODIFICATION QTWEBENGINE_DISABLE_SANDBOX=set:1)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${sandbox} TIMEOUT ${TESSALY_TEST_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A program that the tests of `test` start: built with them, linked with
# LIBS, and found by them through the macro DEFINE, its path.
function(tessaly_test_helper test name)
  cmake_parse_arguments(ARG "" "DEFINE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_dependencies(${test} ${name})
  target_compile_definitions(${test} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()

# The folder target's program is built into, and a short key naming that
# folder, for the copies that programs sharing a folder share.
function(tessaly_program_folder target folder_var key_var)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  string(MD5 folder_key "${folder}")
  string(SUBSTRING ${folder_key} 0 12 folder_key)
  set(${folder_var} ${folder} PARENT_SCOPE)
  set(${key_var} ${folder_key} PARENT_SCOPE)
endfunction()
