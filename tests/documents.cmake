# Documents drawn with fonts (PDF pages, previews) need a GUI application, not the screens.
korvo_add_test_area(korvo_documents_tests documents gui Qt6::Widgets)
