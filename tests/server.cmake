# Contract tests of the loopback API server (tools/korvo-server), talking to it over HTTP.
if(TARGET korvo_server_lib)
  korvo_add_test_area(korvo_server_tests server core korvo_server_lib Qt6::Network)
endif()
