# Names copied from the program this one replaced (numbered buttons, form classes, menu item
# handlers) tell a newcomer nothing. They may stay only where a file, a request or a text needs
# them: in quotes (an object name a style or a test looks up, a settings key) and in test names.
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
set(offenders "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "(Button[0-9]|SpeedButton|TForm|N[0-9]+Click)")
  foreach(line ${lines})
    # Quoted texts and test names are what they are; code and comments are checked.
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${line}")
    string(REGEX REPLACE "^[ \t]*(TEST|TEST_F|TEST_P|INSTANTIATE_TEST_SUITE_P)\\(.*" "" code
           "${code}")
    if(code MATCHES "(Button[0-9]|SpeedButton|TForm|N[0-9]+Click)")
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(STRIP "${line}" line)
      string(APPEND offenders "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "names that say nothing of what they hold:\n${offenders}")
endif()
