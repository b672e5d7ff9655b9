# Turns a file into a C++ header in the build tree (run as cmake -P):
#   cmake -DMODE=text -DINPUT=FILE -DOUTPUT=HEADER -DNAME=kName -P embed.cmake
#       the whole file as one std::string_view constant NAME;
#   cmake -DMODE=entries -DINPUT=FILE -DOUTPUT=HEADER -P embed.cmake
#       a file of lines "name = text" ("#" lines and blank lines skipped) as one
#       std::string_view constant a line, named by its name.
# The constants are in namespace morvane::solver::embedded.
if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT OR NOT DEFINED MODE)
  message(FATAL_ERROR "embed.cmake needs MODE, INPUT and OUTPUT")
endif()
file(READ "${INPUT}" content)
set(delim "embed")
string(FIND "${content}" ")${delim}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's end marker )${delim}\"")
endif()

set(out "// Made by the build from ${INPUT}; do not edit.\n#pragma once\n\n#include <string_view>\n\n")
string(APPEND out "namespace morvane::solver::embedded {\n\n")
if(MODE STREQUAL "text")
  string(APPEND out "inline constexpr std::string_view ${NAME} = R\"${delim}(${content})${delim}\";\n")
elseif(MODE STREQUAL "entries")
  # CMake lists split at ";" and treat brackets specially: hide them while splitting lines.
  string(REPLACE ";" "@SEMICOLON@" content "${content}")
  string(REPLACE "[" "@OPEN@" content "${content}")
  string(REPLACE "]" "@CLOSE@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_][a-z0-9_]*) = (.*)$")
      message(FATAL_ERROR "${INPUT}:${number}: not \"name = text\": ${line}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    string(REPLACE "@OPEN@" "[" text "${text}")
    string(REPLACE "@CLOSE@" "]" text "${text}")
    string(APPEND out "inline constexpr std::string_view ${name} = R\"${delim}(${text})${delim}\";\n")
  endforeach()
else()
  message(FATAL_ERROR "embed.cmake: MODE is text or entries, not ${MODE}")
endif()
string(APPEND out "\n}  // namespace morvane::solver::embedded\n")

# Rewritten only when it changes, so that what includes it is not rebuilt for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL out)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${out}")
