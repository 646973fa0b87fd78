if(TARGET corvane_common AND TARGET zubi-instrument)
  corvane_add_benchmark(LibrarianItems LIBS corvane_common corvane_library corvane_test_support)
  target_include_directories(bench_LibrarianItems PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # The delete's "Please wait..." window needs the X server's atoms made and its refusals ignored.
  find_package(X11 REQUIRED)
  target_link_libraries(bench_LibrarianItems PRIVATE X11::X11)
  # The program it runs is built with it.
  add_dependencies(bench_LibrarianItems zubi-instrument)
endif()
