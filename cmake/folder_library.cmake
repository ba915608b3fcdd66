# The layering that the build enforces: each folder of src/ and pgp/src/ is a
# library of its own (README's layout tables), with an include root that
# holds only that folder, <build>/include/<target>/<folder>, a link to the
# source folder. A library links exactly the libraries its folder may use,
# so that an include of any other folder's headers does not compile;
# scripts/folder-includes.sh (the test `layering`) checks the includes and
# these lists against the tables.
#
#   folder_library(TARGET FOLDER [USES target...])
#
# A folder without .cpp files gives an interface library.
function(folder_library target folder)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  get_filename_component(name ${folder} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${root})
  target_link_libraries(${target} ${scope} ${ARG_USES})
endfunction()
