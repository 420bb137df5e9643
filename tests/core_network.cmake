# The API client's tests talk to the reference server, started in process.
if(TARGET korvo_server_lib AND TARGET korvo_core_tests)
  target_link_libraries(korvo_core_tests PRIVATE korvo_server_lib)
endif()
