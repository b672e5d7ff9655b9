# The build's rule that turns the page's style and fixed words into a header, run on
# small inputs (cmake -DEMBED=embed.cmake -DWORK=DIR -P embed_check.cmake): the texts
# come through whole, the characters CMake's lists treat specially among them, and a
# line that is no entry stops the build with its line number.
file(MAKE_DIRECTORY ${WORK})
set(words "# a comment\n\nfirst = a; b [c] \"d\" \\n\nsecond = Ё — ж;\n")
file(WRITE ${WORK}/words.txt "${words}")
execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=entries -DINPUT=${WORK}/words.txt -DOUTPUT=${WORK}/words.h -P ${EMBED}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the entries were refused")
endif()
file(READ ${WORK}/words.h header)
foreach(want "std::string_view first = R\"embed(a; b [c] \"d\" \\n)embed\";"
             "std::string_view second = R\"embed(Ё — ж;)embed\";")
  string(FIND "${header}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the header: ${want}\n${header}")
  endif()
endforeach()

set(style "a > b { content: \"x;y\"; }\n[data-x] { }\n")
file(WRITE ${WORK}/style.css "${style}")
execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=text -DNAME=kStyle -DINPUT=${WORK}/style.css -DOUTPUT=${WORK}/style.h -P ${EMBED}
                RESULT_VARIABLE status)
file(READ ${WORK}/style.h header)
string(FIND "${header}" "kStyle = R\"embed(${style})embed\";" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the style did not come through whole:\n${header}")
endif()

file(WRITE ${WORK}/bad.txt "good = yes\nno equals sign here\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=entries -DINPUT=${WORK}/bad.txt -DOUTPUT=${WORK}/bad.h -P ${EMBED}
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "bad.txt:2:")
  message(FATAL_ERROR "a line that is no entry was taken: ${error}")
endif()
message(STATUS "the embedding rule keeps every text whole")
