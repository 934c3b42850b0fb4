# cmake -DWIXL=... -DMSIBUILD=... -DSTRIP=... -DPYTHON=... -DSOURCE=<.wxs> -DEXE=<program>
#       -DICON=<.ico> -DSTAGE=<folder> -DOUTPUT=<.msi> -DVERSION=... -DHOMEPAGE=...
#       -DNAME=... -DDESCRIPTION=... -DDOWNGRADE=... -DPUBLISHER=...
#       -DLANGUAGE=<LANGID> -DCODEPAGE=... -DUPGRADE_CODE=<GUID> -P MakeMsi.cmake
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
#   4. What else wixl leaves out or gets wrong, put right in the database:
#      - the program's file version and language (the File table), read from
#        its VERSIONINFO: with them Windows Installer compares versions when
#        it replaces the file, as it does for a program, and keeps no hash
#        of it (the hash is for files without a version);
#      - the summary's language, which wixl writes as 1033 whatever the
#        package says;
#      - an installed package of the same version is replaced as an older
#        one is: wixl's MajorUpgrade knows no AllowSameVersionUpgrades, and
#        every build has a product code of its own, so a rebuilt package of
#        the version installed would go in beside it, a second entry in
#        Programs and Features. Its upgrade row takes the version itself in
#        (msidbUpgradeAttributesVersionMaxInclusive), as WiX's
#        AllowSameVersionUpgrades makes it; the attributes are part of the
#        row's key, so the row is made anew.
foreach(Variable IN ITEMS WIXL MSIBUILD STRIP PYTHON SOURCE EXE ICON STAGE OUTPUT VERSION HOMEPAGE NAME DESCRIPTION
                          DOWNGRADE PUBLISHER LANGUAGE CODEPAGE UPGRADE_CODE)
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
foreach(Variable IN ITEMS Version Homepage Name Description Downgrade Publisher Language Codepage UpgradeCode)
  string(TOUPPER ${Variable} Upper)
  if(Variable STREQUAL "UpgradeCode")
    set(Upper UPGRADE_CODE)
  endif()
  if("${${Upper}}" MATCHES "[\"<>&]")
    message(FATAL_ERROR "MakeMsi.cmake: ${Upper} holds a character the definitions cannot take")
  endif()
  string(APPEND Definitions "  <?define ${Variable}=\"${${Upper}}\"?>\n")
endforeach()
string(APPEND Definitions "  <?define Exe=\"bread-transport.exe\"?>\n  <?define Icon=\"MAINICON.ico\"?>\n</Include>\n")
file(WRITE ${STAGE}/definitions.wxi "${Definitions}")
run(${WIXL} --arch x64 -I ${STAGE} -o ${Building} ${SOURCE})

file(WRITE ${STAGE}/_ForceCodepage.idt "\n\n${CODEPAGE}\t_ForceCodepage\n")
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

execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/pe_file_version.py ${STAGE}/bread-transport.exe
  OUTPUT_VARIABLE FileVersion OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE Status)
if(NOT Status EQUAL 0 OR NOT FileVersion MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+) ([0-9]+)$")
  message(FATAL_ERROR "MakeMsi.cmake: no file version read from the program (${Status}: ${FileVersion})")
endif()
set(FileLanguage ${CMAKE_MATCH_2})
set(FileVersion ${CMAKE_MATCH_1})
# wixl's upgrade row: every version below this one, features migrated.
set(MigrateFeatures 1)
set(VersionMaxInclusive 512)
math(EXPR SameVersionToo "${MigrateFeatures} + ${VersionMaxInclusive}")
foreach(Query IN ITEMS
    "UPDATE `File` SET `Version` = '${FileVersion}', `Language` = '${FileLanguage}' WHERE `File` = 'BreadTransportExe'"
    "DELETE FROM `MsiFileHash` WHERE `File_` = 'BreadTransportExe'"
    "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
    "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${UPGRADE_CODE}}', '${VERSION}', ${SameVersionToo}, 'WIX_UPGRADE_DETECTED')")
  run(${MSIBUILD} ${Building} -q ${Query})
endforeach()
# The summary's subject and author as the .wxs has them; its template
# "platform;language", one argument (run() would split it at the ";").
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                        ${MSIBUILD} ${Building} -s "${NAME} ${VERSION}" "${PUBLISHER}" "x64;${LANGUAGE}"
  RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "MakeMsi.cmake: msibuild could not set the summary's language (${Status})")
endif()
file(RENAME ${Building} ${OUTPUT})
