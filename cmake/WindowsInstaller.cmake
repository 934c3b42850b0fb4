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

set(BREAD_MSI ${PROJECT_BINARY_DIR}/bread-transport-${PROJECT_VERSION}-x64.msi)
set(BREAD_MSI_STAGE ${PROJECT_BINARY_DIR}/msi)
set(BreadMsiSource ${PROJECT_SOURCE_DIR}/resources/msi/bread-transport.wxs)
set(BreadMsiIcon ${PROJECT_BINARY_DIR}/resources/MAINICON.ico)
add_custom_command(OUTPUT ${BREAD_MSI}
  COMMAND ${CMAKE_COMMAND}
          -DWIXL=${BREAD_WIXL} -DMSIBUILD=${BREAD_MSIBUILD} -DSTRIP=${CMAKE_STRIP}
          -DSOURCE=${BreadMsiSource} -DEXE=$<TARGET_FILE:bread-transport> -DICON=${BreadMsiIcon}
          -DSTAGE=${BREAD_MSI_STAGE} -DOUTPUT=${BREAD_MSI}
          -DVERSION=${PROJECT_VERSION} -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
          -DNAME=${BREAD_MSI_NAME} -DDESCRIPTION=${BREAD_MSI_DESCRIPTION}
          -DDOWNGRADE=${BREAD_MSI_DOWNGRADE} -DPUBLISHER=${BREAD_MSI_PUBLISHER}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
  DEPENDS bread-transport bread_icon ${BreadMsiSource} ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
  VERBATIM)
add_custom_target(bread-transport-msi ALL DEPENDS ${BREAD_MSI})
