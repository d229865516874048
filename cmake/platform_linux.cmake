# Linux: our own stand-ins for the Win32, WGL and winmm calls, on SDL2.
find_package(SDL2 REQUIRED)
find_package(X11 REQUIRED)
if(NOT X11_Xrandr_FOUND)
  message(FATAL_ERROR "libxrandr-dev is missing (tools/install-deps.sh build)")
endif()
if(NOT X11_X11_xcb_FOUND)
  message(FATAL_ERROR "libx11-xcb-dev is missing (tools/install-deps.sh build)")
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_library(QUORLIN_GLU_LIBRARY GLU REQUIRED)

add_library(quorlin_opengl INTERFACE)
target_link_libraries(quorlin_opengl INTERFACE OpenGL::GL ${QUORLIN_GLU_LIBRARY})

file(GLOB QUORLIN_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/linux/*.cpp)
list(FILTER QUORLIN_PLATFORM_SOURCES EXCLUDE REGEX "/main\\.cpp$")
# The application icon is compiled in: the program reads no files at run time.
set(QUORLIN_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/app_icon_data.cpp)
add_custom_command(OUTPUT ${QUORLIN_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/res/quorlin.ico
    -DOUTPUT=${QUORLIN_ICON_SOURCE} -DSYMBOL=g_appIconIco
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/res/quorlin.ico ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding res/quorlin.ico"
  VERBATIM)
add_library(quorlin_platform STATIC ${QUORLIN_PLATFORM_SOURCES} ${QUORLIN_ICON_SOURCE})
target_include_directories(quorlin_platform PUBLIC ${CMAKE_SOURCE_DIR}/platform
  PRIVATE ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(quorlin_platform PUBLIC SDL2::SDL2 quorlin_opengl PRIVATE X11::X11 X11::X11_xcb X11::Xrandr)

function(quorlin_add_program name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/platform/linux/main.cpp)
  target_link_libraries(${name} PRIVATE quorlin_app quorlin_core quorlin_platform)
endfunction()
