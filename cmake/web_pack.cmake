# Packs the folder FROM into TO, the page's petals.data (cmake -P, from cmake/web.cmake),
# unpacked under ROOT before main by app/web/assets_pre.js:
#   "petals-pack 1 <bytes of the list>\n", the list as JSON
#   ({"root": ROOT, "files": [["sprites/s_x/0.pxl", size], ...]}), then every file's
#   bytes in the list's order.
# Written aside and renamed into place, so a build that stops midway leaves no half pack.
cmake_minimum_required(VERSION 3.20)
foreach(var FROM TO ROOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_pack.cmake needs -D ${var}=...")
  endif()
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${FROM} ${FROM}/*)
list(SORT found)
set(entries "")
set(paths "")
foreach(name ${found})
  if(name STREQUAL ".stamp")
    continue()
  endif()
  # A sprite's SVG is read only when its baked picture is missing or damaged, and a pack
  # arrives whole: the baked one is enough (the game finds a frame by either).
  if(name MATCHES "^sprites/.*\\.svg$")
    string(REGEX REPLACE "\\.svg$" ".pxl" baked ${name})
    if(EXISTS ${FROM}/${baked})
      continue()
    endif()
  endif()
  if(name MATCHES "[\"\\\\]")
    message(FATAL_ERROR "web_pack.cmake: ${name}: a name with a quote or a backslash")
  endif()
  file(SIZE ${FROM}/${name} size)
  list(APPEND entries "[\"${name}\", ${size}]")
  list(APPEND paths ${FROM}/${name})
endforeach()
list(JOIN entries ",\n  " body)
set(list "{\"root\": \"${ROOT}\", \"files\": [\n  ${body}\n]}\n")
string(LENGTH "${list}" bytes)
file(WRITE ${TO}.head "petals-pack 1 ${bytes}\n${list}")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${TO}.head ${paths}
                OUTPUT_FILE ${TO}.part RESULT_VARIABLE failed)
file(REMOVE ${TO}.head)
if(failed)
  file(REMOVE ${TO}.part)
  message(FATAL_ERROR "web_pack.cmake: cannot write ${TO}")
endif()
file(RENAME ${TO}.part ${TO})
