# The null backend (NullPlatform.h): the layer's services without a window
# system, for tests. Included by ui/CMakeLists.txt for the library it names
# in TAMSEL_UI_TARGET.
target_sources(${TAMSEL_UI_TARGET} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NullPlatform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NullPlatform.h
)
