# Makes the page's folder, to be served as it is by any web host:
#   cmake -DFOLDER=<site> -DSOURCE=<checkout> -DPROGRAM=<folder of program.js>
#         -DWOFF2_COMPRESS=<woff2_compress> -P web/MakeSite.cmake
# The page's own files, the program as em++ made it, the carried face made
# WOFF2 with its licence beside it, the icon; last the service worker, which
# names them all (StampSite.cmake).
foreach(Variable IN ITEMS FOLDER SOURCE PROGRAM WOFF2_COMPRESS)
  if(NOT DEFINED ${Variable})
    message(FATAL_ERROR "MakeSite.cmake: give -D${Variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(COPY
  ${SOURCE}/web/index.html
  ${SOURCE}/web/page.js
  ${SOURCE}/web/page.css
  ${SOURCE}/web/dom.js
  ${SOURCE}/web/manifest.webmanifest
  ${SOURCE}/resources/MAINICON.svg
  ${SOURCE}/forms/qt/fonts/LICENSE-PTSans.txt
  ${PROGRAM}/program.js
  ${PROGRAM}/program.wasm
  DESTINATION ${FOLDER})
if(EXISTS ${PROGRAM}/program.worker.js)
  file(COPY ${PROGRAM}/program.worker.js DESTINATION ${FOLDER})
endif()

# woff2_compress writes NAME.woff2 beside NAME.ttf.
set(Scratch ${FOLDER}.face)
file(REMOVE_RECURSE ${Scratch})
file(MAKE_DIRECTORY ${Scratch})
file(COPY ${SOURCE}/forms/qt/fonts/PTSans-Regular.ttf DESTINATION ${Scratch})
execute_process(COMMAND ${WOFF2_COMPRESS} ${Scratch}/PTSans-Regular.ttf
  RESULT_VARIABLE Result OUTPUT_QUIET)
if(NOT Result EQUAL 0 OR NOT EXISTS ${Scratch}/PTSans-Regular.woff2)
  message(FATAL_ERROR "woff2_compress failed on PTSans-Regular.ttf")
endif()
file(COPY ${Scratch}/PTSans-Regular.woff2 DESTINATION ${FOLDER})
file(REMOVE_RECURSE ${Scratch})

include(${CMAKE_CURRENT_LIST_DIR}/StampSite.cmake)
