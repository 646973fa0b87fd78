if(TARGET corvane_product AND TARGET zubi-test-instrument)
  corvane_add_benchmark(ProductModelBinding LIBS corvane_product corvane_test_support)
  add_dependencies(bench_ProductModelBinding zubi-test-instrument)
endif()
