# The invoice documents' share link talks to the reference server, started in process.
if(TARGET korvo_server_lib AND TARGET korvo_documents_tests)
  target_link_libraries(korvo_documents_tests PRIVATE korvo_server_lib)
endif()
