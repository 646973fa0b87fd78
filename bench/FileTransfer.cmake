if(TARGET corvane_client AND TARGET corvane_server)
  corvane_add_benchmark(FileTransfer LIBS corvane_client corvane_server corvane_model corvane_test_support)
endif()
