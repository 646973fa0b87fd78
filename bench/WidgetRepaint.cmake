if(TARGET corvane_common AND TARGET corvane_editor_test_support)
  corvane_add_benchmark(WidgetRepaint LIBS corvane_common corvane_server corvane_editor_test_support)
endif()
