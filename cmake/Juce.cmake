# JUCE from Debian's juce-modules-source, compiled once into a static library that every user
# links. JUCE is used under the GPLv3 here, so no splash screen.
#   corvane_juce_gui - the modules the editor side needs (only common/ and product/ link it).
find_package(JUCE CONFIG REQUIRED)
# Debian's JUCE reads images with the system's libraries.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

add_library(corvane_juce_gui STATIC)
target_link_libraries(corvane_juce_gui
  PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics juce::juce_gui_basics
  PUBLIC juce::juce_recommended_config_flags PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_compile_definitions(corvane_juce_gui PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_MODAL_LOOPS_PERMITTED=1)
# The module targets would add their sources to every user: users get only their include
# folders (as SYSTEM, so that JUCE's warnings stay JUCE's) and definitions.
target_include_directories(corvane_juce_gui SYSTEM INTERFACE $<TARGET_PROPERTY:corvane_juce_gui,INCLUDE_DIRECTORIES>)
target_compile_definitions(corvane_juce_gui INTERFACE $<TARGET_PROPERTY:corvane_juce_gui,COMPILE_DEFINITIONS>)
