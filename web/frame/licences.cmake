# Writes the licence of every package bundled into the page's script (or
# the scripts BUNDLER names, such as the VS Code extension's), as
# esbuild's metafiles (META, one or a list) name their inputs: each
# package once, with its name, version and licence text.
#
#   cmake -DSOURCE=web -DMETA=app.bundle.json -DOUT=THIRD-PARTY-LICENSES.txt
#         [-DBUNDLER="The VELDOR extension for VS Code"] -P web/frame/licences.cmake

cmake_minimum_required(VERSION 3.25)

set(packages "")
foreach(meta_file IN LISTS META)
  file(READ "${meta_file}" meta)
  string(JSON count LENGTH "${meta}" inputs)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON input MEMBER "${meta}" inputs ${i})
    # node_modules/@scope/name/... or node_modules/name/...
    if(input MATCHES "node_modules/(@[^/]+/[^/]+|[^@/][^/]*)/")
      list(APPEND packages "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

if(NOT DEFINED BUNDLER)
  set(BUNDLER "The VELDOR web page")
endif()
set(text "${BUNDLER} bundles these packages into its script. Each is\n")
string(APPEND text "under the licence that follows its name.\n")
foreach(package ${packages})
  set(dir "${SOURCE}/node_modules/${package}")
  file(READ "${dir}/package.json" manifest)
  string(JSON version GET "${manifest}" version)
  file(GLOB licence "${dir}/LICENSE*" "${dir}/LICENCE*" "${dir}/License*")
  if(NOT licence)
    message(FATAL_ERROR "${package} has no licence file")
  endif()
  list(GET licence 0 licence)
  file(READ "${licence}" licence_text)
  string(APPEND text "\n---- ${package} ${version}\n\n${licence_text}")
endforeach()
file(WRITE "${OUT}" "${text}")
