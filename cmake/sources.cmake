# Each layer globs its own folder, so adding a source file needs no edit of a
# CMakeLists.txt elsewhere.
function(wxl_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
