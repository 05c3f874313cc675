# Batched compilation: a target's .cpp files are compiled a few at a time through generated
# files that #include them, so the shared headers (JSON, GoogleTest, the scene) are read and
# their inline code generated once per batch instead of once per file. That is most of the
# cost of a cold build on a small machine.
#
# CMake's own unity builds include the sources by absolute path, which puts the checkout's
# location into every object (__FILE__, debug info) and keeps the compiler cache from sharing
# objects between two clones. These batches name the sources relative to the source tree
# (which is on every target's include path), so the generated files are the same everywhere.
#
# A source that cannot share a batch (file-local names that clash with a neighbour's) is kept
# on its own with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
option(PF_UNITY_BUILD "Compile each target's sources in batches" ON)
set(PF_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch when PF_UNITY_BUILD is on")

function(pf_unity_build target)
  if(NOT PF_UNITY_BUILD)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(kept)
  set(batch)
  set(count 0)
  set(index 0)
  set(batch_files)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  foreach(src IN LISTS srcs)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${target_dir} NORMALIZE OUTPUT_VARIABLE abs)
    get_source_file_property(skip ${abs} SKIP_UNITY_BUILD_INCLUSION)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${abs} NORMALIZE in_tree)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${abs} NORMALIZE generated)
    if(NOT src MATCHES "\\.cpp$" OR skip OR NOT in_tree OR generated)
      list(APPEND kept ${src})
      continue()
    endif()
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE rel)
    string(APPEND batch "#include \"${rel}\"\n")
    set_property(SOURCE ${abs} PROPERTY HEADER_FILE_ONLY ON)
    list(APPEND kept ${src})
    math(EXPR count "${count} + 1")
    if(count EQUAL PF_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${out_dir}/batch_${index}.cpp CONTENT "${batch}" @ONLY)
      list(APPEND batch_files ${out_dir}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(batch)
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${out_dir}/batch_${index}.cpp CONTENT "${batch}" @ONLY)
    list(APPEND batch_files ${out_dir}/batch_${index}.cpp)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
  # GCC warns about a class in an anonymous namespace used by a non-local one (a test fixture
  # and its tests) when the code sits in an included file, because that is usually a header.
  # Here the included files are sources, each seen by this one batch only.
  if(batch_files)
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS
                                $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()
