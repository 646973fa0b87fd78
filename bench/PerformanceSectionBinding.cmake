if(TARGET corvane_product AND TARGET zubi-test-instrument)
  corvane_add_benchmark(PerformanceSectionBinding LIBS corvane_product corvane_test_support)
  target_include_directories(bench_PerformanceSectionBinding PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestInstrument
                             ${PROJECT_SOURCE_DIR}/tests/support/Editor)
  add_dependencies(bench_PerformanceSectionBinding zubi-test-instrument)
endif()
