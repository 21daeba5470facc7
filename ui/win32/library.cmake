# The Win32 backend: the layer's services (ui/Platform.h, ui/Painter.h) on
# Win32 windows and GDI, wide-character calls only. Included by
# ui/CMakeLists.txt for the library it names in TAMSEL_UI_TARGET.
target_sources(${TAMSEL_UI_TARGET} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Win32Accessible.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Accessible.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Application.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Application.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Conversions.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Conversions.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Dpi.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Dpi.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32FaceChoice.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32FaceChoice.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Fonts.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Handles.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Painter.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Painter.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Resources.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Resources.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32ScrollBar.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32ScrollBar.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32Window.cpp ${CMAKE_CURRENT_LIST_DIR}/Win32Window.h
  ${CMAKE_CURRENT_LIST_DIR}/Win32WindowClass.h
)
target_compile_definitions(${TAMSEL_UI_TARGET} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# All of them system libraries: the program stays one static file.
target_link_libraries(${TAMSEL_UI_TARGET} PUBLIC user32 gdi32 msimg32 oleacc ole32 oleaut32)
