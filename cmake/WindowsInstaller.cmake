# The Windows installer: bread-transport-<version>-x64.msi at the top of the
# build folder, made with every build of the program for Windows by msitools'
# wixl from resources/msi/bread-transport.wxs (see MakeMsi.cmake for how).
# The texts the installer shows are set here, once, and go to wixl and to the
# step that repairs what wixl loses of them.
find_program(BREAD_WIXL wixl REQUIRED)
find_program(BREAD_MSIBUILD msibuild REQUIRED)

set(BREAD_MSI_NAME "Перевозка хлеба")  # the product, the Start-menu shortcut
set(BREAD_MSI_DESCRIPTION "Школьная задача о перевозке хлеба")
set(BREAD_MSI_DOWNGRADE "Уже установлена более новая версия программы «${BREAD_MSI_NAME}».")
# A placeholder like the Debian package's maintainer (cmake/Package.cmake).
set(BREAD_MSI_PUBLISHER "Bread transport maintainers")
# The package's one language, Russian, as the product, its summary and its
# texts have it; 1251 is the code page Windows Installer stores Russian in.
set(BREAD_MSI_LANGUAGE 1049)
set(BREAD_MSI_CODEPAGE 1251)
# The same for every version: it is how Windows knows a newer package
# replaces an older one.
set(BREAD_MSI_UPGRADE_CODE 39B1824C-A7A4-4434-B0CC-733D88749AE8)

set(BREAD_MSI ${PROJECT_BINARY_DIR}/bread-transport-${PROJECT_VERSION}-x64.msi)
set(BreadMsiSource ${PROJECT_SOURCE_DIR}/resources/msi/bread-transport.wxs)
# Everything MakeMsi.cmake takes but the version and where the package goes,
# in a script of the build folder: the build makes this version's package
# with it, the installer test a newer one, the same way.
set(BREAD_MSI_MAKER ${PROJECT_BINARY_DIR}/MakeThisMsi.cmake)
set(BreadMsiMaker [[
# Made by cmake/WindowsInstaller.cmake: cmake -DVERSION=... -DSTAGE=... -DOUTPUT=... -P MakeThisMsi.cmake
set(WIXL "@BREAD_WIXL@")
set(MSIBUILD "@BREAD_MSIBUILD@")
set(STRIP "@CMAKE_STRIP@")
set(PYTHON "@Python3_EXECUTABLE@")
set(SOURCE "@BreadMsiSource@")
set(EXE "$<TARGET_FILE:bread-transport>")
set(ICON "@PROJECT_BINARY_DIR@/resources/MAINICON.ico")
set(HOMEPAGE "@PROJECT_HOMEPAGE_URL@")
set(NAME "@BREAD_MSI_NAME@")
set(DESCRIPTION "@BREAD_MSI_DESCRIPTION@")
set(DOWNGRADE "@BREAD_MSI_DOWNGRADE@")
set(PUBLISHER "@BREAD_MSI_PUBLISHER@")
set(LANGUAGE "@BREAD_MSI_LANGUAGE@")
set(CODEPAGE "@BREAD_MSI_CODEPAGE@")
set(UPGRADE_CODE "@BREAD_MSI_UPGRADE_CODE@")
include("@PROJECT_SOURCE_DIR@/cmake/MakeMsi.cmake")
]])
string(CONFIGURE "${BreadMsiMaker}" BreadMsiMaker @ONLY)
file(GENERATE OUTPUT ${BREAD_MSI_MAKER} CONTENT "${BreadMsiMaker}")

add_custom_command(OUTPUT ${BREAD_MSI}
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSTAGE=${PROJECT_BINARY_DIR}/msi -DOUTPUT=${BREAD_MSI}
          -P ${BREAD_MSI_MAKER}
  DEPENDS bread-transport bread_icon ${BreadMsiSource} ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
          ${PROJECT_SOURCE_DIR}/cmake/pe_file_version.py ${BREAD_MSI_MAKER}
  VERBATIM)
add_custom_target(bread-transport-msi ALL DEPENDS ${BREAD_MSI})
