# Linux adapter, window and end-to-end tests. Tests that need root, network
# namespaces or a display exit with 77 when those are missing; ctest counts
# them as skipped.
foreach(dir util probe settings info app e2e install faults)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/${dir} ${CMAKE_BINARY_DIR}/tests/linux/${dir})
endforeach()
