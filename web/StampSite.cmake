# Writes the page's service worker, FOLDER/sw.js, from web/sw.js.in: the
# folder's files (all but sw.js) and a version that is a digest of them, so
# that any change to any file makes a new version.
#   cmake -DFOLDER=<site> -P web/StampSite.cmake
# (MakeSite.cmake ends with it; the tests run it on a changed copy.)
if(NOT DEFINED FOLDER)
  message(FATAL_ERROR "StampSite.cmake: give -DFOLDER=...")
endif()
file(GLOB_RECURSE Files RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM Files sw.js)
list(SORT Files)
set(Digests "")
set(Names "'./'")
foreach(File IN LISTS Files)
  file(SHA256 ${FOLDER}/${File} Digest)
  string(APPEND Digests "${File} ${Digest}\n")
  string(APPEND Names ", '${File}'")
endforeach()
string(SHA256 Version "${Digests}")
string(SUBSTRING ${Version} 0 16 BREAD_SITE_VERSION)
set(BREAD_SITE_FILES ${Names})
configure_file(${CMAKE_CURRENT_LIST_DIR}/sw.js.in ${FOLDER}/sw.js @ONLY)
