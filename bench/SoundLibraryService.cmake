if(TARGET corvane_server)
  corvane_add_benchmark(SoundLibraryService LIBS corvane_server corvane_model corvane_test_support)
endif()
