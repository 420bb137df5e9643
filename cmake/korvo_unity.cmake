# Unity batches written by the project rather than by CMake's UNITY_BUILD. CMake's batch files
# include every source by its absolute path, so a clone in another folder misses the compiler
# cache on every batch. Ours include each source by a path relative to the batch file, which
# is the same in every clone that keeps its build folder inside the checkout.
#
# korvo_unity_build(<target> <batch size>): every .cpp of the target, in the target's order and
# without those marked SKIP_UNITY_BUILD_INCLUSION, is compiled through batches of at most
# <batch size> files (see below). The sources stay in the target (marked header-only), so
# editors and AUTOMOC still see them; a change to one rebuilds its batch through the compiler's depfile.
# KORVO_UNITY_BATCH_MAX, when set, caps every batch (sanitizer builds need several times the
# memory per file, so their batches are smaller).
function(korvo_unity_build target batch_size)
  if(KORVO_UNITY_BATCH_MAX AND batch_size GREATER KORVO_UNITY_BATCH_MAX)
    set(batch_size ${KORVO_UNITY_BATCH_MAX})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)

  set(batched)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    list(APPEND batched ${path})
  endforeach()

  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()

  # A batch ends after a file whose path hashes to 0 modulo the batch size, or when it holds
  # <batch size> files. A file added or removed then changes its own batch and the few up to the
  # next such file, instead of shifting every later batch and missing the compiler cache for
  # all of them.
  set(batch_cap ${batch_size})
  set(batch_files)
  set(index 0)
  set(in_batch 0)
  set(content "")
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH rel ${batch_dir} ${path})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    file(RELATIVE_PATH from_source ${PROJECT_SOURCE_DIR} ${path})
    string(MD5 digest "${from_source}")
    string(SUBSTRING "${digest}" 0 6 head)
    math(EXPR cut "0x${head} % ${batch_size}")
    if(cut EQUAL 0 OR in_batch EQUAL batch_cap)
      korvo_detail_write_batch(${batch_dir}/unity_${index}.cpp "${content}")
      list(APPEND batch_files ${batch_dir}/unity_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(content "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    korvo_detail_write_batch(${batch_dir}/unity_${index}.cpp "${content}")
    list(APPEND batch_files ${batch_dir}/unity_${index}.cpp)
  endif()

  # Source properties belong to the directory: a file shared by two targets here must be
  # marked SKIP_UNITY_BUILD_INCLUSION, or the other target would lose it.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${batch_files} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${batch_files})
  # Files of one batch see each other's anonymous namespaces, which gcc reports as subobject
  # linkage; harmless here, as every file keeps its helpers in a namespace named after it.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# Rewrites a batch file only when its text changes, so a re-configure rebuilds nothing.
function(korvo_detail_write_batch path content)
  set(KORVO_UNITY_INCLUDES "${content}")
  file(CONFIGURE OUTPUT ${path}
    CONTENT "/* Unity batch written by cmake/korvo_unity.cmake. */\n@KORVO_UNITY_INCLUDES@" @ONLY)
endfunction()
