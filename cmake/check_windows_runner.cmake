# Compiles the runner's Windows file and its resource script with the MinGW tools, so that a
# Linux machine catches what would break the Windows build. Skips when the tools are missing.
# -DRUNNER_DIR=<runner folder> -DOUT_DIR=<scratch folder>
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(MINGW_WINDRES x86_64-w64-mingw32-windres)
if(NOT MINGW_CXX OR NOT MINGW_WINDRES)
  message("SKIPPED: x86_64-w64-mingw32-g++ or x86_64-w64-mingw32-windres is not installed "
          "(package g++-mingw-w64-x86-64; scripts/install-deps.sh installs it)")
  return()
endif()

foreach(source runner_platform_windows.cpp runner_rules.cpp)
  execute_process(
    COMMAND ${MINGW_CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${RUNNER_DIR} ${RUNNER_DIR}/${source}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile for Windows:\n${out}")
  endif()
endforeach()

file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
  COMMAND ${MINGW_WINDRES} ${RUNNER_DIR}/resources/korvo.rc -O coff -o ${OUT_DIR}/korvo_res.o
  WORKING_DIRECTORY ${RUNNER_DIR}/resources
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "korvo.rc does not compile:\n${out}")
endif()
message("Windows runner file and resource script compile")
