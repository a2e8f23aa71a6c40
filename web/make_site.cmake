# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out the page in SITE (cmake -P): the module (krz.js, krz.wasm) and the
# episodes' data files from MODULE copied into SITE/v under names that carry
# their contents' hash, the list of the page's parts (SITE/parts.json, and
# within index.html, so the page knows every name and size from its start),
# the SCRIPTS minified with TERSER (or copied where there is none) and the
# other FILES copied.
cmake_minimum_required(VERSION 3.20)

file(MAKE_DIRECTORY ${SITE}/v)
# Earlier builds' versions and the one-file-per-episode layout before this one.
file(GLOB stale ${SITE}/v/* ${SITE}/krz*.js ${SITE}/krz*.wasm ${SITE}/krz*.data)
if(stale)
  file(REMOVE ${stale})
endif()

# Copies MODULE/FILE into SITE/v as BASE-HASH.EXTENSION; sets OUT to its
# page-relative name and SIZE_OUT to its size in bytes.
function(versioned file base extension out size_out)
  file(SHA256 ${MODULE}/${file} hash)
  string(SUBSTRING ${hash} 0 16 hash)
  set(name v/${base}-${hash}.${extension})
  file(COPY_FILE ${MODULE}/${file} ${SITE}/${name})
  file(SIZE ${MODULE}/${file} size)
  set(${out} ${name} PARENT_SCOPE)
  set(${size_out} ${size} PARENT_SCOPE)
endfunction()

# The module's script as the toolchain wrote it has its white space taken out
# but keeps its names; terser makes it a quarter smaller again.
# FROM minified into TO (with ARGN, terser's options), or copied without terser.
function(minified from to)
  if(TERSER)
    execute_process(COMMAND ${TERSER} ${from} ${ARGN} --compress --mangle --comments "/SPDX/" --output ${to}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "terser could not minify ${from}")
    endif()
  else()
    file(COPY_FILE ${from} ${to})
  endif()
endfunction()

minified(${MODULE}/krz.js ${MODULE}/krz.min.js)
versioned(krz.min.js krz js script_name script_size)
versioned(krz.wasm krz wasm wasm_name wasm_size)
set(episodes "")
foreach(episode 1 2 3)
  versioned(krz${episode}.data krz${episode} data data_name data_size)
  if(NOT episode EQUAL 1)
    string(APPEND episodes ",")
  endif()
  string(APPEND episodes "\"${episode}\":{\"name\":\"${data_name}\",\"size\":${data_size}}")
endforeach()

set(shell "\"./\"")
foreach(file ${SCRIPTS} ${FILES})
  if(NOT file STREQUAL "sw.js" AND NOT file STREQUAL "_headers")
    string(APPEND shell ",\"${file}\"")
  endif()
endforeach()
set(parts "{\"script\":{\"name\":\"${script_name}\",\"size\":${script_size}},\"wasm\":{\"name\":\"${wasm_name}\",\"size\":${wasm_size}},\"episodes\":{${episodes}},\"shell\":[${shell}]}")
file(WRITE ${SITE}/parts.json "${parts}\n")

foreach(file ${SCRIPTS})
  minified(${SOURCE}/${file} ${SITE}/${file} --module)
endforeach()
foreach(file ${FILES})
  if(file STREQUAL "index.html")
    file(READ ${SOURCE}/index.html page)
    string(REPLACE "@PARTS@" "${parts}" page "${page}")
    string(REPLACE "@SCRIPT@" "${script_name}" page "${page}")
    string(REPLACE "@WASM@" "${wasm_name}" page "${page}")
    file(WRITE ${SITE}/index.html "${page}")
  elseif(file STREQUAL "sw.js")
    minified(${SOURCE}/sw.js ${SITE}/sw.js)
  else()
    file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file})
  endif()
endforeach()
file(TOUCH ${STAMP})
