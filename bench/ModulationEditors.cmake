# The modulation editors against the test instrument; each case in its own source file.
if(TARGET corvane_product AND TARGET zubi-test-instrument)
  file(GLOB modulation_editor_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ModulationEditors/*.cpp)
  add_executable(bench_ModulationEditors ${modulation_editor_sources})
  target_include_directories(bench_ModulationEditors PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_ModulationEditors PRIVATE corvane_product corvane_test_support benchmark::benchmark benchmark::benchmark_main
                                                        corvane_warnings)
  add_dependencies(bench_ModulationEditors zubi-test-instrument)
endif()
