# Run as a script (cmake -P) before a layer compiles: fails when a file of the layer includes a third-party header
# that another layer wraps. Private linking already keeps the include folders of most wrapped libraries away from
# the layers above; this covers the ones whose headers sit in the compiler's own search path.
#   ROOT     the source tree
#   DIRS     the layer's folders, relative to ROOT
#   LIBRARY  the layer's name, for the message
#   ALLOWED  the header prefixes the layer may include, separated by "|" (may be empty)

# Every wrapped library's headers, by the prefix of their include.
set(wrapped "SDL|GLES|EGL/|KHR/|ft2build|freetype/|hb[.-]|harfbuzz/|fontconfig/|spng|turbojpeg|zlib|zip\\.h|zipconf|AL/"
            "|libav|libsw|curl/|openssl/|re2/|nlohmann/|httplib|CLI/|yaml-cpp/|cairo|librsvg/|glib")
string(JOIN "" wrapped ${wrapped})
set(breaches)
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(${wrapped})")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
      if(ALLOWED AND header MATCHES "^(${ALLOWED})")
        continue()
      endif()
      file(RELATIVE_PATH shown ${ROOT} ${file})
      list(APPEND breaches "  ${shown}: <${header}>")
    endforeach()
  endforeach()
endforeach()
if(breaches)
  list(JOIN breaches "\n" shown)
  message(FATAL_ERROR "${LIBRARY} includes headers that another layer wraps (use that layer's wrapper instead):\n"
                      "${shown}")
endif()
