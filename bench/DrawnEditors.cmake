if(TARGET corvane_product AND TARGET zubi-test-instrument)
  corvane_add_benchmark(DrawnEditors LIBS corvane_product corvane_test_support)
  add_dependencies(bench_DrawnEditors zubi-test-instrument)
endif()
