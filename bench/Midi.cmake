corvane_add_benchmark(Midi LIBS corvane_model)
