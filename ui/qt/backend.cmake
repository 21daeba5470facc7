# The Qt 6 Widgets backend as the build's own: the top-level CMakeLists.txt
# includes the chosen backend's backend.cmake. Besides Qt's set-up it defines
# what the shared CMake asks of the build's backend, each where it is needed:
# the layer's library (ui/), the packed resources (app/resources), the
# program (app/) and the backend's tests.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
qt_standard_project_setup()

# The elements on this backend (library.cmake), as target.
function(tamsel_backend_ui_library target)
  tamsel_ui_library(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
endfunction()

# Called from ui/tests: Qt Test tests of the backend (ui/tests/qt).
function(tamsel_backend_ui_tests)
  add_subdirectory(qt)
endfunction()

# Packs the program's resource files, named by their paths below folder, into
# the interface library target: Qt resources under ":/". qt_add_resources on a
# static library links the resource objects into every consumer, so the data
# registers itself at start-up without Q_INIT_RESOURCE.
function(tamsel_ui_pack_resources target folder)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND ${folder}/)
  qt_add_library(${target}_qt STATIC)
  qt_add_resources(${target}_qt "tamsel" PREFIX "/" BASE ${folder} FILES ${files})
  target_link_libraries(${target} INTERFACE $<LINK_ONLY:${target}_qt>)
endfunction()

# Called from app/: Tamsel2 from main() alone, its Qt Test tests
# (app/tests/qt), and the Debian package, which holds the Linux program.
function(tamsel_backend_program)
  add_executable(Tamsel2 main.cpp)
  if(BUILD_TESTING)
    add_subdirectory(tests/qt)
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
endfunction()
