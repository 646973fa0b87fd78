if(TARGET corvane_common AND TARGET corvane_editor_test_support)
  corvane_add_benchmark(ParameterConnections LIBS corvane_common corvane_editor_test_support)
endif()
