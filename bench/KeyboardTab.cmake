if(TARGET corvane_product)
  corvane_add_benchmark(KeyboardTab LIBS corvane_product)
endif()
