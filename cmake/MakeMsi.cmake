# cmake -DWIXL=... -DMSIBUILD=... -DSTRIP=... -DSOURCE=<.wxs> -DEXE=<program>
#       -DICON=<.ico> -DSTAGE=<folder> -DOUTPUT=<.msi> -DVERSION=... -DHOMEPAGE=...
#       -DNAME=... -DDESCRIPTION=... -DDOWNGRADE=... -DPUBLISHER=... -P MakeMsi.cmake
# Makes the installer (cmake/WindowsInstaller.cmake):
#   1. STAGE holds what it carries: the program without its debugging
#      information (as Debian ships binaries; the build folder keeps the
#      other) and the icon; wixl reads files relative to where it runs.
#   2. wixl builds the database.
#   3. wixl (msitools 0.101) sets the code page of the summary only, not of
#      the database, whose strings it then stores in none: every non-ASCII
#      text of the tables comes out empty. msibuild sets the database's code
#      page to 1251 (Cyrillic, what Windows Installer wants for Russian; it
#      has no UTF-8 tables) and stores those texts again. The installer test
#      checks that every text of the .wxs reached the package.
foreach(Variable IN ITEMS WIXL MSIBUILD STRIP SOURCE EXE ICON STAGE OUTPUT VERSION HOMEPAGE NAME DESCRIPTION DOWNGRADE PUBLISHER)
  if(NOT DEFINED ${Variable} OR "${${Variable}}" STREQUAL "")
    message(FATAL_ERROR "MakeMsi.cmake: -D${Variable}=... missing")
  endif()
endforeach()

# The texts go in on the command line, as UTF-8 whatever this machine's
# locale (wixl converts its arguments from the locale's character set).
function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${ARGN} WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    list(JOIN ARGN " " Command)
    message(FATAL_ERROR "MakeMsi.cmake: ${Command} failed (${Status})")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
run(${STRIP} --strip-all -o ${STAGE}/bread-transport.exe ${EXE})
file(COPY_FILE ${ICON} ${STAGE}/MAINICON.ico)

set(Building ${OUTPUT}.part)
file(REMOVE ${Building})
# wixl takes no text beyond ASCII in a -D definition: the variables reach it
# in an include of their own.
set(Definitions "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n")
foreach(Variable IN ITEMS Version Homepage Name Description Downgrade Publisher)
  string(TOUPPER ${Variable} Upper)
  if("${${Upper}}" MATCHES "[\"<>&]")
    message(FATAL_ERROR "MakeMsi.cmake: ${Upper} holds a character the definitions cannot take")
  endif()
  string(APPEND Definitions "  <?define ${Variable}=\"${${Upper}}\"?>\n")
endforeach()
string(APPEND Definitions "  <?define Exe=\"bread-transport.exe\"?>\n  <?define Icon=\"MAINICON.ico\"?>\n</Include>\n")
file(WRITE ${STAGE}/definitions.wxi "${Definitions}")
run(${WIXL} --arch x64 -I ${STAGE} -o ${Building} ${SOURCE})

file(WRITE ${STAGE}/_ForceCodepage.idt "\n\n1251\t_ForceCodepage\n")
run(${MSIBUILD} ${Building} -i ${STAGE}/_ForceCodepage.idt)
foreach(Text IN ITEMS NAME DESCRIPTION DOWNGRADE)
  if("${${Text}}" MATCHES "'")
    message(FATAL_ERROR "MakeMsi.cmake: ${Text} holds a quote, which the SQL below cannot take")
  endif()
endforeach()
# The short name of the shortcut is for file systems without long names.
foreach(Query IN ITEMS
    "UPDATE `Property` SET `Value` = '${NAME}' WHERE `Property` = 'ProductName'"
    "UPDATE `Feature` SET `Title` = '${NAME}' WHERE `Feature` = 'Complete'"
    "UPDATE `Shortcut` SET `Name` = 'BREAD|${NAME}', `Description` = '${DESCRIPTION}' WHERE `Shortcut` = 'StartMenuShortcut'"
    "UPDATE `LaunchCondition` SET `Description` = '${DOWNGRADE}' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'")
  run(${MSIBUILD} ${Building} -q ${Query})
endforeach()
file(RENAME ${Building} ${OUTPUT})
