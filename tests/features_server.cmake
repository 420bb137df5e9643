# The account features' tests and the wiring of the account services talk to the reference server,
# started in process.
if(TARGET korvo_server_lib AND TARGET korvo_features_tests)
  target_link_libraries(korvo_features_tests PRIVATE korvo_server_lib)
endif()
if(TARGET korvo_server_lib AND TARGET korvo_shell_tests)
  target_link_libraries(korvo_shell_tests PRIVATE korvo_server_lib)
endif()
