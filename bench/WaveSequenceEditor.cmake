if(TARGET corvane_product AND TARGET zubi-test-instrument)
  corvane_add_benchmark(WaveSequenceEditor LIBS corvane_product corvane_test_support)
  add_dependencies(bench_WaveSequenceEditor zubi-test-instrument)
endif()
