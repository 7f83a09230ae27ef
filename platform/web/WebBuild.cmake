# The web build's libraries. SDL2, Bullet, Box2D and Dear ImGui come from the dependency cache
# that scripts/web-deps fills (GEARFUSE_WEB_PREFIX); the header-only ones (glm, nlohmann-json,
# CLI11, stb) from the Debian packages, seen through a folder of links of their own so that the
# machine's /usr/include never mixes with emscripten's system headers.
if(NOT GEARFUSE_WEB_PREFIX OR NOT EXISTS ${GEARFUSE_WEB_PREFIX}/lib)
  message(FATAL_ERROR "GEARFUSE_WEB_PREFIX: the web dependency cache (bash scripts/web builds it)")
endif()
# emscripten's toolchain looks for packages below its root paths only.
list(PREPEND CMAKE_FIND_ROOT_PATH ${GEARFUSE_WEB_PREFIX})
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cmake)

# The game throws (JSON, the command line) and catches: emscripten leaves exceptions off unless
# asked. WebAssembly's own exceptions (Chrome 95, Firefox 100, Safari 15.2 and later), not
# emscripten's JavaScript ones: those route every call that may throw through a JavaScript
# wrapper, which made the wasm 11 % larger and every such call slower. The libraries of the cache
# throw nothing and are built without exceptions, which links with either kind.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# emscripten's clang 14 and libc++ 13: coroutines live in <experimental/coroutine>
# (host/core/CoroutineSupport.h), which clang 14 marks as going away in clang 15; and clang sees
# private fields kept for later use that g++ does not warn about.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-private-field)

set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(web::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(web::headers SYSTEM INTERFACE ${web_headers} ${web_headers}/stb)
add_library(glm::glm ALIAS web::headers)
add_library(nlohmann_json::nlohmann_json ALIAS web::headers)
add_library(CLI11::CLI11 ALIAS web::headers)

add_library(web::imgui STATIC IMPORTED GLOBAL)
set_target_properties(web::imgui PROPERTIES
  IMPORTED_LOCATION ${GEARFUSE_WEB_PREFIX}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${GEARFUSE_WEB_PREFIX}/include/imgui)

# The served folder: the page, gearfuse.js, gearfuse.wasm and gearfuse.data.
set(GEARFUSE_WEB_SITE ${CMAKE_BINARY_DIR}/site)
