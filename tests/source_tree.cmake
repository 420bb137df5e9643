# The translation-key check reads the program's own sources.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/core/localisation/translations_test.cpp
  PROPERTIES COMPILE_DEFINITIONS KORVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
