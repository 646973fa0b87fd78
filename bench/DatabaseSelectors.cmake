if(TARGET corvane_common)
  corvane_add_benchmark(DatabaseSelectors LIBS corvane_common corvane_library corvane_test_support)
endif()
