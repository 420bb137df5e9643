# The router, the root view and the screens' widget tests (files named *_ui_test.cpp under
# tests/features) in one GUI executable.
file(GLOB_RECURSE KORVO_ROUTER_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/router/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/router/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/features/*_ui_test.cpp)
add_executable(korvo_router_tests ${KORVO_ROUTER_TEST_SOURCES}
  ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main_gui.cpp)
target_link_libraries(korvo_router_tests PRIVATE korvo_test_support korvo_ui)
set_target_properties(korvo_router_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(KORVO_UNITY_BUILD)
  korvo_unity_build(korvo_router_tests 8)
endif()
add_test(NAME korvo_router_tests COMMAND korvo_router_tests)
set_tests_properties(korvo_router_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVO_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
  TIMEOUT 900)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/support/test_main_gui.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The sign-in screens are also driven against the reference server.
if(TARGET korvo_server_lib)
  target_link_libraries(korvo_router_tests PRIVATE korvo_server_lib)
  target_compile_definitions(korvo_router_tests PRIVATE KORVO_WITH_SERVER=1)
endif()
