if(TARGET corvane_common AND TARGET zubi-instrument)
  corvane_add_benchmark(Librarian LIBS corvane_common corvane_library corvane_test_support)
  target_include_directories(bench_Librarian PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/support/Editor)
  # The program it runs is built with it.
  add_dependencies(bench_Librarian zubi-instrument)
endif()
