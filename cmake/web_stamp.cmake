# Stamps a built site with its build (run at build time, after every other file of the
# site is in place):
#   cmake -D SITE=<site folder> -D LOADER=<loader.js.in> -D WORKER=<sw.js.in> -P web_stamp.cmake
# The build id is a hash of every file of the site, so any change to any of them makes a
# new build, and the same files always make the same one. loader.js gets the id and the
# sizes of the downloads it shows progress for; sw.js gets the id (its cache's name) and
# every file with its SHA-256, so that it stores one build whole or not at all.
foreach(var SITE LOADER WORKER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_stamp.cmake: -D ${var}=... is missing")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
# The two files that name the build are written here; what was there before is no part
# of it. Dot files are a host's business, not the game's.
list(REMOVE_ITEM files sw.js loader.js)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(SORT files)

# The id: the files' hashes and the two templates' (a change in how the page loads or
# how the worker stores is a new build too).
set(listing "")
set(entries "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND entries "  \"${name}\": \"${hash}\"")
endforeach()
file(SHA256 ${LOADER} hash)
string(APPEND listing "loader.js.in ${hash}\n")
file(SHA256 ${WORKER} hash)
string(APPEND listing "sw.js.in ${hash}\n")
string(SHA256 id "${listing}")
string(SUBSTRING ${id} 0 16 id)

set(sizes "")
foreach(name petals.js petals.wasm petals.data)
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "web_stamp.cmake: ${SITE}/${name} is missing")
  endif()
  file(SIZE ${SITE}/${name} size)
  list(APPEND sizes "\"${name}\": ${size}")
endforeach()
list(JOIN sizes ", " sizes)

file(READ ${LOADER} text)
string(REPLACE "@PETALS_BUILD@" "${id}" text "${text}")
string(REPLACE "@PETALS_SIZES@" "{${sizes}}" text "${text}")
file(WRITE ${SITE}/loader.js "${text}")

# Every file the page may need, each hashed once above, and loader.js as it is now
# written; the worker's list is in name order.
file(SHA256 ${SITE}/loader.js hash)
list(APPEND entries "  \"loader.js\": \"${hash}\"")
list(SORT entries)
list(JOIN entries ",\n" entries)
file(READ ${WORKER} text)
string(REPLACE "@PETALS_BUILD@" "${id}" text "${text}")
string(REPLACE "@PETALS_FILES@" "{\n${entries}\n}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")
