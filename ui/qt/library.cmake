# The Qt 6 Widgets backend: the layer's services (ui/Platform.h, ui/Painter.h)
# on Qt widgets. Included by ui/CMakeLists.txt for the library it names in
# TAMSEL_UI_TARGET.
target_sources(${TAMSEL_UI_TARGET} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtAccessible.cpp ${CMAKE_CURRENT_LIST_DIR}/QtAccessible.h
  ${CMAKE_CURRENT_LIST_DIR}/QtApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtConversions.cpp ${CMAKE_CURRENT_LIST_DIR}/QtConversions.h
  ${CMAKE_CURRENT_LIST_DIR}/QtMessageBox.cpp ${CMAKE_CURRENT_LIST_DIR}/QtMessageBox.h
  ${CMAKE_CURRENT_LIST_DIR}/QtPainter.cpp ${CMAKE_CURRENT_LIST_DIR}/QtPainter.h
  ${CMAKE_CURRENT_LIST_DIR}/QtWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/QtWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/QtX11.cpp ${CMAKE_CURRENT_LIST_DIR}/QtX11.h
)
# Private: what uses the layer sees none of Qt. The backend's tests link Qt
# themselves. libxcb, which Qt's xcb plugin speaks to the X server with, for
# the hints only the X server is told (QtX11.cpp); Debian's qt6-base-dev
# brings its headers.
find_package(X11 REQUIRED)
target_link_libraries(${TAMSEL_UI_TARGET} PRIVATE Qt6::Widgets X11::xcb)
