if(TARGET corvane_product AND TARGET zubi-test-instrument)
  corvane_add_benchmark(LayerPage LIBS corvane_product corvane_test_support)
  add_dependencies(bench_LayerPage zubi-test-instrument)
endif()
