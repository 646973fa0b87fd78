# JUCE from Debian's juce-modules-source, built as two static libraries so that each module is
# compiled once and every user links the result:
#   corvane_juce_gui      - every module the editor needs (only common/ and product/ link it);
#   corvane_juce_headless - core, events, audio basics and audio devices, no GUI module (the
#                           instrument model's MIDI devices).
# JUCE is used under the GPLv3 here, so no splash screen.
find_package(JUCE CONFIG REQUIRED)
find_package(CURL REQUIRED)
# Debian's JUCE uses the system's zlib, PNG and JPEG libraries instead of its own copies.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# corvane_add_juce_library(<target> MODULES <juce modules...> DEFINITIONS <extra definitions...>)
# Compiles the modules' sources into <target> and hands their include folders (as SYSTEM, so
# their warnings stay theirs) and settings on to whoever links it.
function(corvane_add_juce_library target)
  cmake_parse_arguments(J "" "" "MODULES;DEFINITIONS" ${ARGN})
  add_library(${target} STATIC)
  set(module_targets)
  foreach(module IN LISTS J_MODULES)
    list(APPEND module_targets juce::${module})
  endforeach()
  target_link_libraries(${target}
    PRIVATE ${module_targets}
    PUBLIC juce::juce_recommended_config_flags juce::juce_recommended_lto_flags)
  target_compile_definitions(${target}
    PUBLIC
      JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
      JUCE_DISPLAY_SPLASH_SCREEN=0
      JUCE_REPORT_APP_USAGE=0
      JUCE_STANDALONE_APPLICATION=1
      ${J_DEFINITIONS})
  # The module targets are INTERFACE libraries that would add their sources to every user;
  # users get only their include folders and definitions.
  target_include_directories(${target} SYSTEM INTERFACE
    $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} INTERFACE
    $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

corvane_add_juce_library(corvane_juce_gui
  MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
          juce_audio_basics juce_audio_processors
  DEFINITIONS
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_LADSPA=0)
target_link_libraries(corvane_juce_gui PUBLIC CURL::libcurl PNG::PNG JPEG::JPEG ZLIB::ZLIB)

corvane_add_juce_library(corvane_juce_headless
  MODULES juce_core juce_events juce_audio_basics juce_audio_devices
  DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0)
target_link_libraries(corvane_juce_headless PUBLIC ZLIB::ZLIB)

# corvane_add_binary_data(<target> SOURCES <files...>)
# Embeds files with JUCE's binary-data tool (juceaide); BinaryData::getNamedResource finds them by
# name. Unlike juce_add_binary_data it re-runs when a file changes and accepts files that the
# build makes.
function(corvane_add_binary_data target)
  cmake_parse_arguments(B "" "" "SOURCES" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_binary_data)
  file(MAKE_DIRECTORY ${folder})
  list(LENGTH B_SOURCES count)
  set(outputs ${folder}/BinaryData.h)
  foreach(index RANGE 1 ${count})
    list(APPEND outputs ${folder}/BinaryData${index}.cpp)
  endforeach()
  list(JOIN B_SOURCES "\n" input_list)
  file(WRITE ${folder}/input_file_list "${input_list}\n")
  add_custom_command(OUTPUT ${outputs}
    COMMAND juce::juceaide binarydata BinaryData BinaryData.h ${folder} ${folder}/input_file_list
    DEPENDS ${folder}/input_file_list ${B_SOURCES}
    VERBATIM)
  add_library(${target} STATIC ${outputs})
  target_include_directories(${target} INTERFACE ${folder})
  target_compile_definitions(${target} INTERFACE JUCE_TARGET_HAS_BINARY_DATA=1)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
