if(TARGET corvane_product AND TARGET zubi-instrument AND TARGET zubi-test-instrument)
  corvane_add_benchmark(LibrarianFiles LIBS corvane_product corvane_library corvane_test_support)
  target_include_directories(bench_LibrarianFiles PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/support/TestInstrument)
  # The programs it runs are built with it.
  add_dependencies(bench_LibrarianFiles zubi-instrument zubi-test-instrument)
endif()
