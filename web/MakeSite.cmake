# Makes the page's folder, to be served as it is by any web host:
#   cmake -DFOLDER=<site> -DSOURCE=<checkout> -DTHREADS=<folder of program-threads.js>
#         -DSINGLE=<folder of program.js> -DWOFF2_COMPRESS=<woff2_compress> -P web/MakeSite.cmake
# The page's own files, both builds of the program as em++ made them, the
# carried face made WOFF2 with its licence beside it, the icon; last the
# service worker, which names them all (StampSite.cmake).
foreach(Variable IN ITEMS FOLDER SOURCE THREADS SINGLE WOFF2_COMPRESS)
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
  ${SOURCE}/web/window-worker.js
  ${SOURCE}/web/manifest.webmanifest
  ${SOURCE}/resources/MAINICON.svg
  ${SOURCE}/forms/qt/fonts/LICENSE-PTSans.txt
  ${THREADS}/program-threads.js
  ${THREADS}/program-threads.wasm
  ${THREADS}/program-threads.worker.js
  ${SINGLE}/program.js
  ${SINGLE}/program.wasm
  DESTINATION ${FOLDER})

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
