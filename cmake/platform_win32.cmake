# Windows: the real Win32, WGL and winmm API.
add_library(quorlin_opengl INTERFACE)
target_link_libraries(quorlin_opengl INTERFACE opengl32 glu32)

add_library(quorlin_platform INTERFACE)
target_link_libraries(quorlin_platform INTERFACE winmm gdi32 user32)

function(quorlin_add_program name)
  add_executable(${name} WIN32 ${CMAKE_SOURCE_DIR}/res/quorlin.rc)
  target_link_libraries(${name} PRIVATE quorlin_app quorlin_core quorlin_platform)
  if(MINGW)
    # The executable stands alone: no C++ runtime DLLs beside it.
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
    # WinMain is in the quorlin_app library, and the start-up code that calls
    # it comes after that library on the link line: ask for it up front.
    target_link_options(${name} PRIVATE -Wl,--undefined=WinMain)
  endif()
endfunction()
