# Copies the program's picture files beside the page, into DEST, with a list
# of them (files.txt) that the page reads to fetch them.
# Usage: cmake -DSRC=<data dir> -DDEST=<page dir>/data -P stage_data.cmake
file(MAKE_DIRECTORY ${DEST})
file(GLOB files LIST_DIRECTORIES false RELATIVE ${SRC} ${SRC}/*)
list(SORT files)
set(listing "")
foreach(name IN LISTS files)
  file(COPY_FILE ${SRC}/${name} ${DEST}/${name} ONLY_IF_DIFFERENT)
  string(APPEND listing "${name}\n")
endforeach()
file(CONFIGURE OUTPUT ${DEST}/files.txt CONTENT "${listing}")
