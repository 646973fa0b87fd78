if(TARGET zubi-test-instrument)
  corvane_add_benchmark(IdleInstrument LIBS corvane_test_support)
  # The programs it watches are built with it.
  add_dependencies(bench_IdleInstrument zubi-instrument zubi-test-instrument)
endif()
