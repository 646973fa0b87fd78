corvane_add_benchmark(LegacyTransfer LIBS corvane_model corvane_test_support)
# The transfer host of the model tests serves the session it measures.
target_include_directories(bench_LegacyTransfer PRIVATE ${PROJECT_SOURCE_DIR}/tests/model/SampleBank/Legacy ${PROJECT_SOURCE_DIR}/tests/model/SampleBank)
