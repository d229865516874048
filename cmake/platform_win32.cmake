# Windows: the real Win32, WGL and winmm API.
add_library(quorlin_opengl INTERFACE)
target_link_libraries(quorlin_opengl INTERFACE opengl32 glu32)

add_library(quorlin_platform INTERFACE)
target_link_libraries(quorlin_platform INTERFACE winmm gdi32 user32)

# The resource script's version numbers and manifest come from the project.
set(QUORLIN_RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/res)
configure_file(${CMAKE_SOURCE_DIR}/res/version.h.in ${QUORLIN_RESOURCE_DIR}/version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/res/quorlin.exe.manifest.in
  ${QUORLIN_RESOURCE_DIR}/quorlin.exe.manifest @ONLY)

function(quorlin_add_program name)
  add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/res/quorlin.rc)
  target_include_directories(${name} PRIVATE ${QUORLIN_RESOURCE_DIR})
  target_link_libraries(${name} PRIVATE quorlin_app quorlin_core quorlin_platform)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/res/quorlin.rc APPEND PROPERTY OBJECT_DEPENDS
    ${QUORLIN_RESOURCE_DIR}/version.h ${QUORLIN_RESOURCE_DIR}/quorlin.exe.manifest)
  if(MSVC)
    # The manifest comes from the resource script; the linker adds none.
    target_link_options(${name} PRIVATE /MANIFEST:NO)
  endif()
  if(MINGW)
    # The executable stands alone: no C++ runtime DLLs beside it.
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
    # WinMain is in the quorlin_app library, and the start-up code that calls
    # it comes after that library on the link line: ask for it up front.
    target_link_options(${name} PRIVATE -Wl,--undefined=WinMain)
    # No link time in the PE header: the same source gives the same bytes.
    target_link_options(${name} PRIVATE -Wl,--no-insert-timestamp)
  endif()
endfunction()
