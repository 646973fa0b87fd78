if(TARGET corvane_juce_headless)
  corvane_add_benchmark(EditorStartup LIBS corvane_test_support corvane_juce_headless)
  # The programs it runs are built with it.
  add_dependencies(bench_EditorStartup zubi-editor zubi-instrument)
  # Where scripts/avahi-loopback is, to start the DNS-SD daemon as the test command does.
  target_compile_definitions(bench_EditorStartup PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
