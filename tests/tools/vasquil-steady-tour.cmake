# The end of a steady run as a user sees it: vasquil under a virtual X display on a creek whose
# passes do not settle, the message that the state is not steady and the program after it.
# Skipped where xvfb-run is missing.
if(VASQUIL_BUILD_GUI)
  add_executable(steady_tour ${CMAKE_CURRENT_LIST_DIR}/steady_tour.cpp)
  target_link_libraries(steady_tour PRIVATE vasquil_views)

  vasquil_add_screen_tour(steady_tour ${CMAKE_CURRENT_LIST_DIR}/scripts/vasquil_profile_tour.sh
    ${CMAKE_SOURCE_DIR}/tests/data/cycling-creek.vqx ${CMAKE_CURRENT_BINARY_DIR}/steady-tour)
endif()
