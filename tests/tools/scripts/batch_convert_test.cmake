# One command-line test of vasquil-batch convert, run with cmake -P.
# Variables: CASE, BATCH (the runner), CHECK (convert_check), GEOMETRY (the sample geometry),
# TWO_REACHES (a geometry whose second reach holds a section of one point), ONE_NAME_TWICE (a
# geometry of two reaches of one name), WORK (scratch folder).
include(${CMAKE_CURRENT_LIST_DIR}/batch_common.cmake)

# Runs the converted model steady for the given passes with its database; the last pass must
# have converged, and convert_check must find the discharge Q at every node and the outlet at
# its boundary stage.
function(expect_steady model passes discharge)
  expect_success(run "${model}" --steady --passes ${passes} --db steady.db)
  string(REGEX MATCHALL "pass +[0-9]+[^\n]*" lines "${out}")
  list(LENGTH lines count)
  expect_equal("steady passes" "${count}" "${passes}")
  list(GET lines -1 last)
  if(last MATCHES "not converged")
    message(FATAL_ERROR "the last steady pass did not converge: ${last}")
  endif()
  check(steady "${WORK}/${model}" "${WORK}/steady.db" ${discharge})
  set(RESULT "${RESULT}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "first_reach_runs_steady")
  expect_success(convert "${GEOMETRY}" bow.vqx --depth 2 --discharge 50)
  foreach(note
      "Reach \"Bow River,Upper\": 6 cross sections converted into nodes 1 to 6."
      "Left out: reach \"Bow River,Lower\" with 3 cross sections."
      "Left out: junction \"Bow Forks\""
      "Left out: structure of type 3 at river station 1.3")
    string(FIND "${out}" "${note}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the notes lack '${note}':\n${out}")
    endif()
  endforeach()
  expect_equal("standard error" "${err}" "")
  expect_steady(bow.vqx 40 50)
  # The outlet is the last section's thalweg (99 m) plus the depth.
  expect_equal("steady run" "${RESULT}" "nodes 6 outlet 101.0000")
elseif(CASE STREQUAL "imperial_second_reach")
  expect_success(convert "${GEOMETRY}" lower.vqx --depth=3 --discharge=200 --imperial --reach "Bow River,Lower")
  if(NOT out MATCHES "3 cross sections have no cut line: the nodes lie on a straight line \\(easting = station x 5280")
    message(FATAL_ERROR "no note of the straight line:\n${out}")
  endif()
  # Two channel lengths of 200 ft: 400 ft, 121.92 m (the stations are written in miles with six
  # decimals).
  check(model "${WORK}/lower.vqx")
  expect_equal("model" "${RESULT}" "nodes 3 units 0 length 121.92")
  expect_steady(lower.vqx 40 200)
elseif(CASE STREQUAL "faulty_section_of_another_reach")
  # The first reach converts, naming the faulty section of the other in its notes.
  expect_success(convert "${TWO_REACHES}" upper.vqx --depth 1 --discharge 5)
  set(note "Left out: a faulty cross section of reach \"Mill Brook,Lower\": the cross section at river station 0.3 (line 60) has only one station/elevation point; it needs two or more.")
  string(FIND "${out}" "${note}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the notes lack '${note}':\n${out}")
  endif()
  check(model "${WORK}/upper.vqx")
  expect_equal("model" "${RESULT}" "nodes 3 units 1 length 600.00")
  # The reach of the faulty section is refused, naming it.
  expect_failure(1 "the HEC-RAS geometry file '.*hecras-two-reaches.g01' could not be converted: the cross section at river station 0.3 \\(line 60\\) has only one station/elevation point; it needs two or more"
    convert "${TWO_REACHES}" lower.vqx --depth 1 --discharge 5 --reach "Mill Brook,Lower")
  if(EXISTS "${WORK}/lower.vqx")
    message(FATAL_ERROR "a refused reach wrote a model")
  endif()
elseif(CASE STREQUAL "failure_keeps_the_model")
  file(WRITE "${WORK}/model.vqx" "a model that must stay\n")
  file(WRITE "${WORK}/one.g01"
    "Type RM Length L Ch R = 1 ,5       ,100,100,100\n#Sta/Elev= 2 \n       0     101      10     101\n"
    "#Mann= 3 , 0 , 0 \n       0     .05       0       0     .03       0      10     .05       0\n")
  expect_failure(1 "the HEC-RAS geometry file 'one.g01' could not be converted: the reach \\(unnamed\\) holds 1 cross section"
    convert one.g01 model.vqx --depth 1 --discharge 5)
  expect_failure(1 "the HEC-RAS geometry file 'missing.g01' could not be converted: the geometry file 'missing.g01' cannot be opened: there is no such file"
    convert missing.g01 model.vqx --depth 1 --discharge 5)
  file(COPY_FILE "${GEOMETRY}" "${WORK}/copy.g01")
  expect_failure(1 "the HEC-RAS geometry file 'copy.g01' could not be converted: the geometry file 'copy.g01' and the model file 'copy.g01' are the same file"
    convert copy.g01 copy.g01 --depth 1 --discharge 5)
  file(READ "${GEOMETRY}" original)
  file(READ "${WORK}/copy.g01" copied)
  expect_equal("the geometry file" "${copied}" "${original}")
  file(MAKE_DIRECTORY "${WORK}/folder.vqx")
  expect_failure(1 "the HEC-RAS geometry file '.*sample-geometry.g01' could not be converted: the model file 'folder.vqx' is a directory"
    convert "${GEOMETRY}" folder.vqx --depth 1 --discharge 5)
  file(READ "${WORK}/model.vqx" kept)
  expect_equal("the model" "${kept}" "a model that must stay\n")
  file(GLOB leftovers "${WORK}/*.tmp*")
  expect_equal("temporary files" "${leftovers}" "")
elseif(CASE STREQUAL "a_name_two_reaches_share")
  # The name does not tell which reach is meant: refused, naming the lines of both.
  expect_failure(1 "the HEC-RAS geometry file '.*hecras-one-name-twice.g01' could not be converted: the geometry file holds more than one reach \"Mill Brook,Upper\" \\(at lines 4, 45\\); the name does not tell which to convert"
    convert "${ONE_NAME_TWICE}" twice.vqx --depth 1 --discharge 5 --reach "Mill Brook,Upper")
  if(EXISTS "${WORK}/twice.vqx")
    message(FATAL_ERROR "an ambiguous reach wrote a model")
  endif()
  # Without --reach the first reach converts, as for any file.
  expect_success(convert "${ONE_NAME_TWICE}" first.vqx --depth 1 --discharge 5)
  string(FIND "${out}" "Reach \"Mill Brook,Upper\": 3 cross sections converted into nodes 1 to 3." at)
  if(at LESS 0)
    message(FATAL_ERROR "the first reach was not converted:\n${out}")
  endif()
elseif(CASE STREQUAL "bad_command_lines")
  expect_failure(2 "convert needs --depth" convert "${GEOMETRY}" m.vqx --discharge 5)
  expect_failure(2 "convert needs --discharge" convert "${GEOMETRY}" m.vqx --depth 1)
  expect_failure(2 "option --depth needs a depth greater than 0, not '0'" convert "${GEOMETRY}" m.vqx --depth 0 --discharge 5)
  expect_failure(2 "option --discharge needs a number, not 'lots'" convert "${GEOMETRY}" m.vqx --depth 1 --discharge lots)
  expect_failure(2 "convert needs a geometry file and a model file" convert "${GEOMETRY}" --depth 1 --discharge 5)
  expect_failure(2 "unexpected argument 'x.vqx'" convert "${GEOMETRY}" m.vqx x.vqx --depth 1 --discharge 5)
  expect_failure(2 "option --reach needs a river and a reach name" convert "${GEOMETRY}" m.vqx --depth 1 --discharge 5 --reach Bow)
  expect_failure(2 "unknown option '--fast'" convert "${GEOMETRY}" m.vqx --depth 1 --discharge 5 --fast)
  # Depths and discharges a model may not hold, in the units chosen wherever they stand.
  expect_failure(2 "option --depth: the initial depth 1e\\+12 m is out of range \\(length from -1e\\+09 to 1e\\+09 m\\)"
    convert "${GEOMETRY}" m.vqx --depth 1e12 --discharge 5)
  expect_failure(2 "option --discharge: the initial discharge 1e\\+12 cms is out of range \\(discharge from -1e\\+09 to 1e\\+09 m3/s\\)"
    convert "${GEOMETRY}" m.vqx --depth 1 --discharge 1e12)
  expect_failure(2 "option --depth: the initial depth 3300000000 ft is out of range"
    convert "${GEOMETRY}" m.vqx --depth 3.3e9 --discharge 5 --imperial)
  if(EXISTS "${WORK}/m.vqx")
    message(FATAL_ERROR "a refused command line wrote a model")
  endif()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
