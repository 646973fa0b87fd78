# Our libraries: each names the folders it owns and the libraries it may use, and nothing else.
# The layer check (scripts/check-layers, run by CTest) reads what this records and fails on an
# include that reaches a library outside that list.
#
# corvane_library(<name> FOLDERS <folders below the project> USES <targets> [PRIVATE_USES <targets>])
# Sources are the .cpp files below the folders; USES become public link libraries, PRIVATE_USES
# private ones (for a dependency that no header of the library exposes, so that its settings do
# not reach the library's users).
function(corvane_library name)
  cmake_parse_arguments(L "" "" "FOLDERS;USES;PRIVATE_USES" ${ARGN})
  set(sources)
  foreach(folder IN LISTS L_FOLDERS)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${name}: no folder ${folder}")
    endif()
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    # A library whose folders are still empty keeps a valid target.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    list(APPEND sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_USES} PRIVATE ${L_PRIVATE_USES} corvane_warnings)
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY CORVANE_LIBRARY_${name}_FOLDERS ${L_FOLDERS})
  set_property(GLOBAL PROPERTY CORVANE_LIBRARY_${name}_USES ${L_USES} ${L_PRIVATE_USES})
endfunction()

# Records a library defined elsewhere (the generated ones) for the layer check.
function(corvane_record_library name)
  cmake_parse_arguments(L "" "" "FOLDERS;USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY CORVANE_LIBRARY_${name}_FOLDERS ${L_FOLDERS})
  set_property(GLOBAL PROPERTY CORVANE_LIBRARY_${name}_USES ${L_USES})
endfunction()

# Writes <build>/layers.txt, one line a library: name|folder;folder|use;use
function(corvane_write_layers)
  get_property(libraries GLOBAL PROPERTY CORVANE_LIBRARIES)
  set(text "")
  foreach(name IN LISTS libraries)
    get_property(folders GLOBAL PROPERTY CORVANE_LIBRARY_${name}_FOLDERS)
    get_property(uses GLOBAL PROPERTY CORVANE_LIBRARY_${name}_USES)
    string(APPEND text "${name}|${folders}|${uses}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${text}")
endfunction()
