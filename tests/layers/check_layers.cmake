# The folders of the program in layers: a folder includes only headers of folders in lower layers
# (and its own), so that the graph of folders has no circle. Run by ctest as
#   cmake -DSOURCE_DIR=<source> -P check_layers.cmake
# Both forms are read, #include "…" and #include <…>. A header named without its folder is looked up
# beside the including file (quoted form only), then in every folder; a header of no folder of the
# program (<vector>, <QWidget>) is left alone.
set(layers
  "platform"
  "calendar document datafiles places"
  "chart"
  "interpretation"
  "session"
  "formations"
  "captions"
  "gui cli"
  "reference"
  "app tools")

set(rank_of_)
set(rank 0)
set(folders)
foreach(layer ${layers})
  separate_arguments(names UNIX_COMMAND "${layer}")
  foreach(name ${names})
    set(rank_${name} ${rank})
    list(APPEND folders ${name})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(failures 0)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    get_filename_component(dir ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
      string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*\"" quoted "${line}")
      set(target "")
      if(quoted AND EXISTS ${dir}/${header})
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${dir}/${header})
        string(REGEX REPLACE "/.*" "" target "${relative}")
      elseif(header MATCHES "^([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
      else()
        foreach(candidate ${folders})
          if(EXISTS ${SOURCE_DIR}/${candidate}/${header})
            set(target ${candidate})
          endif()
        endforeach()
      endif()
      if(target STREQUAL "" OR target STREQUAL folder OR NOT DEFINED rank_${target})
        continue()
      endif()
      if(NOT rank_${target} LESS rank_${folder})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        message(SEND_ERROR "${shown} includes \"${header}\" of ${target}/, which is not below ${folder}/")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layers of the folders")
endif()
message(STATUS "every include goes to a lower layer")
