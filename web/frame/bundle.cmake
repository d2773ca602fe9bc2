# Puts the web page together: index.html with the style sheet, the page
# script (bundled with CodeMirror) and the engine written into it, so that
# the one file works from any static host and straight from disk.
#
#   cmake -DSOURCE=web -DENGINE_JS=veldor_engine.js -DAPP_JS=app.bundle.js
#         -DVERSION=x.y.z -DOUT=site/index.html -P web/frame/bundle.cmake

cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE}/frame/index.html" html)
file(READ "${SOURCE}/frame/style.css" style)
file(READ "${APP_JS}" app)
file(READ "${SOURCE}/engine/shared_script.js" shared)
file(READ "${SOURCE}/engine/engine.js" engine)
file(READ "${ENGINE_JS}" module)

# The engine is one function: the Emscripten module and the code that
# runs it, behind what it shares with the page. Its source text starts
# the page's worker.
set(engine_js "function veldorEngine(inWorker) {\n${module}\n${shared}\n${engine}\n}\n")

# An inline script ends at the first `</script`; none may hold one.
foreach(part app engine_js)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds </script and cannot be inlined")
  endif()
endforeach()

string(REPLACE "@VERSION@" "${VERSION}" html "${html}")
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">"
  "<style>\n${style}</style>" html "${html}")
string(REPLACE "<script src=\"engine.js\"></script>"
  "<script>\n${engine_js}</script>" html "${html}")
string(REPLACE "<script src=\"app.js\"></script>"
  "<script>\n${app}</script>" html "${html}")
file(WRITE "${OUT}" "${html}")
