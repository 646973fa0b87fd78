if(TARGET corvane_juce_headless)
  corvane_add_benchmark(EditorStartup LIBS corvane_test_support corvane_juce_headless)
  # The programs it runs are built with it.
  add_dependencies(bench_EditorStartup zubi-editor zubi-instrument)
endif()
