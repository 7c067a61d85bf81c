# Regenerates a committed GENERATED file into the build tree and fails when the two differ.
# cmake -DNODE=<node> -DGENERATOR=<script.mjs> -DOUTPUT=<scratch file> -DCOMMITTED=<file> -P check_generated.cmake
foreach(var NODE GENERATOR OUTPUT COMMITTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
execute_process(COMMAND ${NODE} ${GENERATOR} --out=${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes now: regenerate it (tools/README.md) "
                      "or restore the generator. Fresh output: ${OUTPUT}")
endif()
message(STATUS "${COMMITTED} matches its generator")
