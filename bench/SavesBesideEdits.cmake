if(TARGET corvane_server AND TARGET zubi-test-instrument)
  corvane_add_benchmark(SavesBesideEdits LIBS corvane_server corvane_library corvane_test_support)
  # The client of the instrument tests, which the benchmark talks through as they do.
  target_sources(bench_SavesBesideEdits PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/InstrumentConnection.cpp)
  target_include_directories(bench_SavesBesideEdits PRIVATE ${PROJECT_SOURCE_DIR}/tests/server ${PROJECT_SOURCE_DIR}/tests/support/TestInstrument)
  # The program it runs is built with it.
  add_dependencies(bench_SavesBesideEdits zubi-test-instrument)
endif()
