# Makes a fresh copy of the sample league, runs gamesheet in it with a game id
# and a round supplied on standard input, and shows both reports.
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND "${SAMPLELEAGUE}" "${FOLDER}" COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${FOLDER}/../demo-answers.txt" "1042\n3\n")
message(STATUS "Running gamesheet in ${FOLDER} (answers: game id 1042, round 3)")
execute_process(COMMAND "${GAMESHEET}"
  WORKING_DIRECTORY "${FOLDER}"
  INPUT_FILE "${FOLDER}/../demo-answers.txt"
  RESULT_VARIABLE status)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gamesheet ended with status ${status}")
endif()
foreach(report gamestats.txt gamesummarystats.txt)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "==== ${report}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${FOLDER}/${report}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "")
endforeach()
