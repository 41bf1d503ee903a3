# Include roots that hold the layers apart. Every include is written from src/ ("core/...",
# "features/billing/..."), so a library that saw src/ could include anything. Each library sees
# instead a root of its own in the build tree, made of symbolic links to its folders and files
# (layers/zk_models/shared/models -> src/shared/models), and the roots of the libraries it links:
# an include against the layers' direction names a file no root of that library holds and fails
# to build. A quoted include is first looked for beside the including file, and no folder holds
# two layers, so that lookup finds nothing of another layer either. There are no exceptions: what
# pairs a lower piece with a screen is handed down from above (a registration, a factory).
set(ZK_LAYERS_DIR "${CMAKE_BINARY_DIR}/layers")
# Made anew at every configure, so a folder removed from the lists disappears too (the removal
# deletes the links, never what they point to).
file(REMOVE_RECURSE "${ZK_LAYERS_DIR}")
set_property(GLOBAL PROPERTY ZK_LAYER_ROOTS)

function(zk_layer_link root path)
  get_filename_component(dir "${root}/${path}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${path}" "${root}/${path}" SYMBOLIC)
endfunction()

function(zk_target_root target root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
  # Tests and benchmarks see every root (zk_layer_roots).
  set_property(GLOBAL APPEND PROPERTY ZK_LAYER_ROOTS "${root}")
endfunction()

# zk_layer_root(<library> <folder or file under src/>...): the library's own root.
function(zk_layer_root target)
  set(root "${ZK_LAYERS_DIR}/${target}")
  foreach(path IN LISTS ARGN)
    zk_layer_link("${root}" "${path}")
  endforeach()
  zk_target_root(${target} "${root}")
endfunction()

# Every root, for the tests and benchmarks, which reach into any layer: call after the libraries.
function(zk_layer_roots_target name)
  get_property(roots GLOBAL PROPERTY ZK_LAYER_ROOTS)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${roots})
endfunction()
