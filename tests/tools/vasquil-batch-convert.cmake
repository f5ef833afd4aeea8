# Command-line tests of vasquil-batch convert: the sample geometry converted and run steady, a
# faulty section of a reach that is not converted, a reach name that two reaches share, and
# refused conversions that leave an existing model as it was.
add_executable(convert_check ${CMAKE_CURRENT_LIST_DIR}/convert_check.cpp)
target_link_libraries(convert_check PRIVATE vasquil_engine SQLite::SQLite3)

vasquil_batch_script_tests(PREFIX vasquil-batch.convert.
  CHECK convert_check
  SCRIPT ${CMAKE_CURRENT_LIST_DIR}/scripts/batch_convert_test.cmake
  WORK batch-convert-tests
  DEFINES -DGEOMETRY=${CMAKE_SOURCE_DIR}/examples/sample-geometry.g01
    -DTWO_REACHES=${CMAKE_CURRENT_SOURCE_DIR}/data/hecras-two-reaches.g01
    -DONE_NAME_TWICE=${CMAKE_CURRENT_SOURCE_DIR}/data/hecras-one-name-twice.g01
  CASES first_reach_runs_steady imperial_second_reach faulty_section_of_another_reach failure_keeps_the_model
    bad_command_lines a_name_two_reaches_share)

# Two conversions on one model file at the same time, with the converter as a child process.
add_executable(batch_convert_tests ${CMAKE_CURRENT_LIST_DIR}/BatchConvertHoldTest.cpp)
target_link_libraries(batch_convert_tests PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(batch_convert_tests PRIVATE
  VASQUIL_BATCH="$<TARGET_FILE:vasquil-batch>"
  VASQUIL_SAMPLE_GEOMETRY="${CMAKE_SOURCE_DIR}/examples/sample-geometry.g01"
  VASQUIL_TWO_SECTIONS_GEOMETRY="${CMAKE_CURRENT_SOURCE_DIR}/data/hecras-two-sections.g01")
target_include_directories(batch_convert_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(batch_convert_tests vasquil-batch)
gtest_discover_tests(batch_convert_tests DISCOVERY_TIMEOUT 60)
