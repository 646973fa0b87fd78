corvane_add_benchmark(SampleBanks LIBS corvane_model corvane_test_support)
# The bank builder and the owner of the model tests write the banks it measures.
target_include_directories(bench_SampleBanks PRIVATE ${PROJECT_SOURCE_DIR}/tests/model/SampleBank)
