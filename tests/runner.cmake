# The runner: its pure rules as tables and the window under a two-screen offscreen desktop.
# The offscreen platform orders its screens by name, the first being the primary one, so the
# names in two_screens.json begin with their place.
file(GLOB KORVO_RUNNER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/runner/*.cpp)
add_executable(korvo_runner_tests ${KORVO_RUNNER_TEST_SOURCES})
target_link_libraries(korvo_runner_tests PRIVATE korvo_test_support korvo_ui korvo_runner_platform)
target_compile_definitions(korvo_runner_tests PRIVATE
  KORVO_TWO_SCREENS_CONFIG="${CMAKE_CURRENT_SOURCE_DIR}/runner/two_screens.json")
set_target_properties(korvo_runner_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME korvo_runner_tests COMMAND korvo_runner_tests)
set_tests_properties(korvo_runner_tests PROPERTIES
  ENVIRONMENT "KORVO_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts" TIMEOUT 300)

# The Windows file and the resource script, compiled with the MinGW tools when they are there.
add_test(NAME runner_windows_check
  COMMAND ${CMAKE_COMMAND} -DRUNNER_DIR=${PROJECT_SOURCE_DIR}/runner
          -DOUT_DIR=${CMAKE_BINARY_DIR}/runner_windows_check
          -P ${PROJECT_SOURCE_DIR}/cmake/check_windows_runner.cmake)
set_tests_properties(runner_windows_check PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")

# The customer display is tested as the built program started with its display arguments.
add_dependencies(korvo_runner_tests korvo)
target_compile_definitions(korvo_runner_tests PRIVATE KORVO_EXECUTABLE="$<TARGET_FILE:korvo>")
