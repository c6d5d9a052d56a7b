# Starts the whole app offscreen in a home folder of its own, with no
# deployment settings at all, and checks that it reads its bundled
# configuration, saves a screenshot and quits cleanly.
#   cmake -DAPP=<quillora> -DHOME_DIR=<folder> -DSHOT=<png> -P smoke.cmake
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR}/run)
file(CHMOD ${HOME_DIR}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(REMOVE ${SHOT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QUILLORA_CONFIG_URL --unset=QUILLORA_CONFIG_STREAM_URL
          HOME=${HOME_DIR} XDG_CONFIG_HOME=${HOME_DIR}/config XDG_DATA_HOME=${HOME_DIR}/data
          XDG_CACHE_HOME=${HOME_DIR}/cache XDG_RUNTIME_DIR=${HOME_DIR}/run QT_QPA_PLATFORM=offscreen
          ${APP} --screenshot ${SHOT} --screenshot-delay 3000
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 50)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the app ended with ${result}: ${errors}")
endif()
if(NOT output MATCHES "RC LOAD DONE!!!")
  message(FATAL_ERROR "the bundled configuration was not read")
endif()
if(NOT EXISTS ${SHOT})
  message(FATAL_ERROR "no screenshot was saved")
endif()
