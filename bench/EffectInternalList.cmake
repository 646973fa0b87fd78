if(TARGET corvane_common AND TARGET zubi-test-instrument)
  corvane_add_benchmark(EffectInternalList LIBS corvane_common corvane_test_support)
  target_include_directories(bench_EffectInternalList PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestInstrument
                             ${PROJECT_SOURCE_DIR}/tests/support/Editor)
  add_dependencies(bench_EffectInternalList zubi-test-instrument)
endif()
