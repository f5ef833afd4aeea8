# The toolbars as a user customises them: vasquil under a virtual X display with the Customize
# dialog's two pages, a new toolbar's name, the toolbar filled with commands, and the same
# toolbars after the program is started again. Skipped where xvfb-run is missing.
if(VASQUIL_BUILD_GUI)
  add_executable(toolbar_tour ${CMAKE_CURRENT_LIST_DIR}/toolbar_tour.cpp)
  target_link_libraries(toolbar_tour PRIVATE vasquil_views)

  vasquil_add_screen_tour(toolbar_tour ${CMAKE_CURRENT_LIST_DIR}/scripts/vasquil_profile_tour.sh
    ${CMAKE_SOURCE_DIR}/examples/sample-river.vqx ${CMAKE_CURRENT_BINARY_DIR}/toolbar-tour)
endif()
