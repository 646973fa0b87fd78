if(TARGET corvane_product)
  corvane_add_benchmark(DrawnEditors LIBS corvane_product)
endif()
