if(TARGET corvane_common AND TARGET zubi-instrument)
  corvane_add_benchmark(LibrarianItems LIBS corvane_common corvane_library corvane_test_support)
  target_include_directories(bench_LibrarianItems PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # The delete's "Please wait..." window.
  corvane_bench_opens_windows(LibrarianItems)
  # The program it runs is built with it.
  add_dependencies(bench_LibrarianItems zubi-instrument)
endif()
