if(TARGET corvane_common AND TARGET zubi-test-instrument)
  corvane_add_benchmark(SetList LIBS corvane_common corvane_library corvane_test_support)
  target_include_directories(bench_SetList PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  find_package(X11 REQUIRED)
  target_link_libraries(bench_SetList PRIVATE X11::X11)
  # The program it runs is built with it.
  add_dependencies(bench_SetList zubi-test-instrument)
endif()
